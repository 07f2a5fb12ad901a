package backscreentest;

import static backscreentest.Checks.eq;
import static backscreentest.Checks.isTrue;

import java.util.ArrayList;
import java.util.List;

/** Loading the library while one of its two Java classes is not on the class path. */
public final class MissingClassTest {
    private static boolean present(String className) {
        return ClassLoader.getSystemClassLoader().getResource(className + ".class") != null;
    }

    public static void main(String[] args) {
        Checks checks = new Checks();
        checks.run("loading fails and names the missing class", () -> {
            boolean eink = present("com/vexadevices/veridian/EInk");
            boolean utils = present("com/vexadevices/veridian/Utils");
            isTrue("exactly one of the classes is missing", eink != utils);
            Platform.startLog();
            Throwable failure = null;
            try {
                System.loadLibrary("vexadevices_veridian_jni");
            } catch (Throwable t) {
                failure = t;
            }
            isTrue("loadLibrary failed", failure != null);
            String missing = eink ? "Utils" : "EInk";
            List<String> expected = new ArrayList<>();
            expected.add("6 VeridianAPI: Can't find class com/vexadevices/veridian/" + missing + "\n");
            expected.add("6 VeridianAPI: ERROR: " + missing + " native registration failed\n");
            eq("log", expected, Checks.lines(Platform.log()));
        });
        checks.finish();
    }
}
