import com.kest.inputmethod.engine.IMEInterface;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

// Types pinyin through handleInputNative over a small data folder written
// from a word list (the first argument) and reads the composing text and the
// candidate page back through the natives, also into arrays shorter than the
// views.
public final class ComposingViewsTest {
    private static final int CAND_WORDS = 2;
    private static final int CMD_BACKSPACE = -5;

    private ComposingViewsTest() {}

    public static void main(String[] args) throws Exception {
        JvmChecks.check(args.length == 1, "the data folder is given");
        Path sys = Path.of(args[0]);
        Path root = Files.createTempDirectory("vordaime_views");
        IMEInterface ime = new IMEInterface();
        try {
            JvmChecks.openPinyin26(ime, sys, root, "");
            run(ime);
            ime.release();
        } finally {
            JvmChecks.deleteTree(root);
        }
        JvmChecks.finish("ComposingViewsTest");
    }

    // The records of a run: a count, then that many units.
    private static List<String> records(char[] run, int units) {
        List<String> out = new ArrayList<>();
        for (int i = 0; i < units && run[i] != 0;) {
            int n = run[i];
            if (i + 1 + n > units) break;
            out.add(new String(run, i + 1, n));
            i += n + 1;
        }
        return out;
    }

    private static String text(char[] a, int n) {
        return n >= 0 && n <= a.length ? new String(a, 0, n) : "(" + n + ")";
    }

    private static void run(IMEInterface ime) {
        int flags = 0;
        for (char c : "nihao".toCharArray()) flags = ime.handleInputNative(c, c, 0);
        JvmChecks.check((flags & 0x47) == 0x47, "the last key rebuilt every view (got " + flags + ")");

        char[] composing = new char[64];
        int n = ime.getComposingTextNative(composing, composing.length);
        JvmChecks.check("ni'hao".equals(text(composing, n)), "the display pinyin (got " + text(composing, n) + ")");
        JvmChecks.check(n < composing.length && composing[n] == 0, "the composing text is terminated");

        char[] run = new char[2048];
        int count = ime.getCandidatesNative(run, 64, 32, CAND_WORDS);
        List<String> words = records(run, run.length);
        JvmChecks.check(count > 0 && !words.isEmpty(), "a page of candidates (got " + count + ")");
        JvmChecks.check(!words.isEmpty() && "\u4f60\u597d".equals(words.get(0)), "the first candidate (got " + words + ")");
        JvmChecks.check(words.size() == count, "one record a candidate (" + words.size() + " of " + count + ")");

        // Arrays shorter than the views get a cut, terminated copy.
        char[] small = {'x', 'x', 'x'};
        n = ime.getComposingTextNative(small, small.length);
        JvmChecks.check(n == 2 && small[0] == 'n' && small[1] == 'i' && small[2] == 0,
              "the composing text cut to the array (got " + n + ")");
        char[] head = {'x', 'x', 'x', 'x'};
        int cut = ime.getCandidatesNative(head, 64, 32, CAND_WORDS);
        JvmChecks.check(cut == count, "the count of the cut run (got " + cut + ")");
        JvmChecks.check(head[0] == 2 && head[1] == '\u4f60' && head[2] == '\u597d' && head[3] == 0,
              "the run cut to the array and terminated");

        // A backspace converts the shorter input again.
        for (int i = 0; i < 3; ++i) ime.handleInputNative(CMD_BACKSPACE, 0, 0);
        n = ime.getComposingTextNative(composing, composing.length);
        JvmChecks.check("ni".equals(text(composing, n)), "after backspace (got " + text(composing, n) + ")");
        count = ime.getCandidatesNative(run, 64, 32, CAND_WORDS);
        words = records(run, run.length);
        JvmChecks.check(!words.isEmpty() && "\u4f60".equals(words.get(0)), "the page of ni (got " + words + ")");
    }
}
