// Prints the byte-to-Unicode mapping of Java charsets, for the code-page
// generator and its oracle test: "<charset> <bytes hex> <code point hex>" per
// sequence that decodes to exactly one character. Arguments: charset names; a
// name prefixed with "2:" also gets its two-byte sequences.
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CodingErrorAction;

public class CharsetDump {
  static String decodeOne(CharsetDecoder d, byte[] bytes) {
    try {
      CharBuffer c = d.reset().decode(ByteBuffer.wrap(bytes));
      String s = c.toString();
      if (s.codePointCount(0, s.length()) != 1) return null;
      return Integer.toHexString(s.codePointAt(0));
    } catch (CharacterCodingException e) {
      return null;
    }
  }

  public static void main(String[] args) {
    StringBuilder out = new StringBuilder();
    for (String arg : args) {
      boolean pairs = arg.startsWith("2:");
      String name = pairs ? arg.substring(2) : arg;
      CharsetDecoder d = Charset.forName(name).newDecoder()
          .onMalformedInput(CodingErrorAction.REPORT).onUnmappableCharacter(CodingErrorAction.REPORT);
      for (int b = 0; b < 256; b++) {
        String one = decodeOne(d, new byte[] {(byte) b});
        if (one != null) {
          out.append(name).append(' ').append(String.format("%02x", b)).append(' ').append(one).append('\n');
          continue;
        }
        if (!pairs) continue;
        for (int t = 0; t < 256; t++) {
          String two = decodeOne(d, new byte[] {(byte) b, (byte) t});
          if (two != null)
            out.append(name).append(' ').append(String.format("%02x%02x", b, t)).append(' ').append(two).append('\n');
        }
      }
    }
    System.out.print(out);
  }
}
