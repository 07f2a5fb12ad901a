package jnitest;

import static jnitest.Checks.eq;

import com.zorim.mobile.android.tavimo.engine.internal.IObject;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;

/** Owned handles through IObject.JavaObjectReleased, and handles Java made up. */
public final class HandleStoreTest {
    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();

        checks.run("releasing a handle never stored is an engine error", () -> {
            int before = Shims.storeCount();
            NativeErrors.raised("12345", () -> IObject.JavaObjectReleased(12345L));
            eq("store unchanged", before, Shims.storeCount());
        });

        checks.run("a handle stored twice lives until its second release", () -> {
            int destroyed = Shims.destroyedCount();
            long h = Shims.newCounted(7);
            Shims.storeAgain(h);
            IObject.JavaObjectReleased(h);
            eq("after the first release", destroyed, Shims.destroyedCount());
            eq("still there", 7, Shims.countedValue(h));
            IObject.JavaObjectReleased(h);
            eq("after the second release", destroyed + 1, Shims.destroyedCount());
            NativeErrors.raised("third release", () -> IObject.JavaObjectReleased(h));
            NativeErrors.raised("use after the last release", () -> Shims.countedValue(h));
        });

        checks.run("a handle comes back only as the interface it was made from", () -> {
            long h = Shims.newCounted(3);
            NativeErrors.raised("other interface", () -> Shims.otherInterfaceOf(h));
            eq("own interface", 3, Shims.countedValue(h));
            IObject.JavaObjectReleased(h);
        });

        checks.run("handle 0 with an empty entry is released like any other", () -> {
            Shims.storeSynthetic(0);
            IObject.JavaObjectReleased(0);
            NativeErrors.raised("second release of 0", () -> IObject.JavaObjectReleased(0));
        });

        checks.run("negative handles and handles that differ above bit 31 are found again", () -> {
            long[] handles = {0xFFFFFFFF80001000L, Long.MIN_VALUE, -1L, 0x80001000L, 0x180001000L};
            for (long h : handles) Shims.storeSynthetic(h);
            for (long h : handles) {
                IObject.JavaObjectReleased(h);
                NativeErrors.raised("again " + h, () -> IObject.JavaObjectReleased(h));
            }
        });

        // Made-up handles, near a real one and anywhere: an exception every time.
        checks.run("forged handles are refused, never followed", () -> {
            long real = Shims.newCounted(11);
            int before = Shims.storeCount();
            Random random = new Random(57);
            List<Long> forged = new ArrayList<>();
            for (long d : new long[] {1, -1, 8, -8, 1L << 32, Long.MIN_VALUE}) forged.add(real + d);
            forged.add(real ^ (1L << 32));
            for (int i = 0; i < 3000; i++) forged.add(random.nextLong());
            for (int i = 0; i < 500; i++) forged.add((long) random.nextInt());
            for (long f : forged) {
                if (f == real || f == 0) continue;
                NativeErrors.raised("release " + f, () -> IObject.JavaObjectReleased(f));
                NativeErrors.raised("use " + f, () -> Shims.countedValue(f));
            }
            eq("store unchanged", before, Shims.storeCount());
            eq("the real one untouched", 11, Shims.countedValue(real));
            IObject.JavaObjectReleased(real);
        });

        checks.run("arrays of dictionaries: one stored handle per element", () -> {
            int destroyed = Shims.destroyedCount();
            int before = Shims.storeCount();
            long[] handles = new long[4];
            Shims.fillDictionaryHandles(new String[] {"A", "B", "A", "\u0421\u043b\u043e\u0432\u0430\u0440\u044c"}, handles);
            eq("same object, same handle", handles[0], handles[2]);
            eq("entries", before + 4, Shims.storeCount());
            eq("names", "B \u0421\u043b\u043e\u0432\u0430\u0440\u044c", Shims.dictionaryName(handles[1]) + " " + Shims.dictionaryName(handles[3]));
            IObject.JavaObjectReleased(handles[0]);
            eq("A still held by its second entry", "A", Shims.dictionaryName(handles[2]));
            for (int i = 1; i < 4; i++) IObject.JavaObjectReleased(handles[i]);
            eq("all three destroyed", destroyed + 3, Shims.destroyedCount());
            eq("store as before", before, Shims.storeCount());
            long[] wrong = {5, 5};
            NativeErrors.raised("length", () -> Shims.fillDictionaryHandles(new String[] {"A", "B", "C"}, wrong));
            eq("untouched", new long[] {5, 5}, wrong);
            eq("nothing stored for a refused array", before, Shims.storeCount());
            eq("refused dictionaries destroyed", destroyed + 6, Shims.destroyedCount());
            Shims.fillDictionaryHandles(new String[0], new long[0]);
        });

        checks.run("threads store and release side by side", () -> {
            int destroyed = Shims.destroyedCount();
            int before = Shims.storeCount();
            Thread[] threads = new Thread[8];
            Throwable[] failure = new Throwable[1];
            for (int t = 0; t < threads.length; t++) {
                threads[t] = new Thread(() -> {
                    try {
                        for (int i = 0; i < 400; i++) {
                            long h = Shims.newCounted(i);
                            Shims.storeAgain(h);
                            IObject.JavaObjectReleased(h);
                            if (Shims.countedValue(h) != i) throw new AssertionError("value of " + h);
                            IObject.JavaObjectReleased(h);
                        }
                    } catch (Throwable e) {
                        synchronized (failure) {
                            failure[0] = e;
                        }
                    }
                });
                threads[t].start();
            }
            for (Thread t : threads) t.join();
            if (failure[0] != null) throw new AssertionError(failure[0]);
            eq("every object destroyed once", destroyed + 8 * 400, Shims.destroyedCount());
            eq("store as before", before, Shims.storeCount());
        });

        checks.finish();
    }
}
