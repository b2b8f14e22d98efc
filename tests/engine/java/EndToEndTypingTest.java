import com.kest.inputmethod.engine.IMEInterface;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

// Typing from a real JVM over a data folder written from a word list with
// several words of "nihao" (the first argument; the sample data has one):
// "nihao" key by key, the page turned on and back, a two-character word that
// is not first committed whole, then one character and the rest (a partial
// commit), the user data saved, the engine released and opened again: the
// word committed first now ranks above where it stood.
public final class EndToEndTypingTest {
    private static final int CMD_PAGE_UP = -223;
    private static final int CMD_PAGE_DOWN = -222;
    private static final int SETTING_PAGE_SIZE = 11;

    private EndToEndTypingTest() {}

    public static void main(String[] args) throws Exception {
        JvmChecks.check(args.length == 1, "the data folder is given");
        Path sys = Path.of(args[0]);
        Path root = Files.createTempDirectory("vordaime_e2e");
        Files.createDirectories(root.resolve("usr"));
        try {
            String chosen = firstSession(sys, root);
            if (chosen != null) secondSession(sys, root, chosen);
        } finally {
            JvmChecks.deleteTree(root);
        }
        JvmChecks.finish("EndToEndTypingTest");
    }

    private static IMEInterface open(Path sys, Path root) {
        IMEInterface ime = new IMEInterface();
        JvmChecks.openPinyin26(ime, sys, root, "");
        // Pages of ten, so that the folder's fifteen candidates of "nihao" need two.
        JvmChecks.check(ime.setParameter(SETTING_PAGE_SIZE, 10) == 0, "a page size of ten");
        return ime;
    }

    private static String composing(IMEInterface ime) {
        char[] out = new char[128];
        int n = ime.getComposingTextNative(out, out.length);
        return n >= 0 && n < out.length ? new String(out, 0, n) : "(" + n + ")";
    }

    private static void type(IMEInterface ime, String keys, boolean checkEach) {
        StringBuilder typed = new StringBuilder();
        for (char c : keys.toCharArray()) {
            int flags = ime.handleInputNative(c, c, 0);
            typed.append(c);
            JvmChecks.check(flags >= 0, "the key " + c + " was taken (got " + flags + ")");
            if (checkEach) {
                // The display pinyin of the best candidate stands for the letters
                // it covers: they start the typed ones.
                String shown = composing(ime);
                String letters = shown.replace("'", "");
                System.out.println("after " + typed + ": " + shown);
                JvmChecks.check(!letters.isEmpty() && typed.toString().startsWith(letters),
                        "after " + typed + " the composing text shows the letters (got " + shown + ")");
            }
        }
    }

    private static int commit(IMEInterface ime, int index) {
        return ime.handleInputNative(JvmChecks.CMD_COMMIT, 0, JvmChecks.COMMIT_KIND_CANDIDATE | index);
    }

    // Returns the word committed whole, or null when the session could not go on.
    private static String firstSession(Path sys, Path root) {
        IMEInterface ime = open(sys, root);
        type(ime, "nihao", true);
        JvmChecks.check("ni'hao".equals(composing(ime)), "the display pinyin (got " + composing(ime) + ")");
        List<String> first = JvmChecks.page(ime);
        JvmChecks.check(first.size() > 1, "a page of candidates (got " + first + ")");

        // On to the next page and back.
        JvmChecks.check(ime.handleInputNative(CMD_PAGE_DOWN, 0, 0) >= 0, "page down");
        List<String> second = JvmChecks.page(ime);
        JvmChecks.check(!second.isEmpty() && !second.equals(first), "the next page differs (got " + second + ")");
        JvmChecks.check(ime.handleInputNative(CMD_PAGE_UP, 0, 0) >= 0, "page up");
        JvmChecks.check(JvmChecks.page(ime).equals(first), "back on the first page");

        // A two-character word that is not first: it covers all five letters.
        int index = -1;
        for (int i = 1; i < first.size() && index < 0; ++i) {
            if (first.get(i).length() == 2) index = i;
        }
        JvmChecks.check(index > 0, "a second two-character word on the page (got " + first + ")");
        if (index < 0) {
            ime.release();
            return null;
        }
        String chosen = first.get(index);
        JvmChecks.check(commit(ime, index) >= 0, "the packed commit");
        JvmChecks.check(ime.getUnCommittedLengthNative() == 0, "nothing left uncommitted");
        JvmChecks.check(chosen.equals(composing(ime)), "the committed text is " + chosen + " (got " + composing(ime) + ")");

        // One character, then the rest: a partial commit first.
        type(ime, "nihao", false);
        List<String> again = JvmChecks.page(ime);
        int learnt = again.indexOf(chosen);
        JvmChecks.check(learnt >= 0 && learnt < index, chosen + " ranks above " + index + " at once (now " + learnt + ")");
        int single = -1;
        for (int i = 0; i < again.size() && single < 0; ++i) {
            if (again.get(i).length() == 1) single = i;
        }
        JvmChecks.check(single >= 0, "a one-character candidate (got " + again + ")");
        if (single >= 0) {
            String character = again.get(single);
            JvmChecks.check(commit(ime, single) >= 0, "the partial commit");
            int left = ime.getUnCommittedLengthNative();
            JvmChecks.check(left > 0 && left < 5, "some letters left (got " + left + ")");
            List<String> rest = JvmChecks.page(ime);
            JvmChecks.check(!rest.isEmpty(), "a page for the rest");
            if (!rest.isEmpty()) {
                JvmChecks.check(commit(ime, 0) >= 0, "the rest committed");
                JvmChecks.check(ime.getUnCommittedLengthNative() == 0, "nothing left after the rest");
                String whole = composing(ime);
                JvmChecks.check(whole.equals(character + rest.get(0)),
                        "the committed text is the character and the rest (got " + whole + ")");
            }
        }
        ime.saveUserDict();
        ime.release();
        try (java.util.stream.Stream<Path> saved = Files.list(root.resolve("usr"))) {
            System.out.println("user folder: " + saved.map(p -> p.getFileName().toString()).sorted().toList());
        } catch (java.io.IOException e) {
            JvmChecks.check(false, "the user folder lists: " + e);
        }
        System.out.println("committed " + chosen + " at " + index + " of " + first);
        return chosen + "@" + index;
    }

    private static void secondSession(Path sys, Path root, String chosenAt) {
        String chosen = chosenAt.substring(0, chosenAt.lastIndexOf('@'));
        int before = Integer.parseInt(chosenAt.substring(chosenAt.lastIndexOf('@') + 1));
        IMEInterface ime = open(sys, root);
        type(ime, "nihao", false);
        List<String> words = JvmChecks.page(ime);
        int now = words.indexOf(chosen);
        System.out.println("after reopening " + chosen + " stands at " + now + " of " + words);
        JvmChecks.check(now >= 0 && now < before, chosen + " ranks above " + before + " (now " + now + ")");
        ime.release();
    }
}
