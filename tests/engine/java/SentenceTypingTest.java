import com.kest.inputmethod.engine.IMEInterface;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

// Typing through the natives over the sample data folder (the first
// argument), key by key as a host sends keys: a whole sentence comes first
// on 26 keys, an English word typed among pinyin is on the page, an
// arithmetic expression offers its value, and a date typed on nine keys is
// offered written with its unit words.
public final class SentenceTypingTest {
    private static final int MODE_PINYIN_9KEY = 2 | (1 << 16);
    private static final int SETTING_WORD_PAIRS = 18;

    private SentenceTypingTest() {}

    // The page after keys typed into an empty composition.
    private static List<String> typed(IMEInterface ime, String keys) {
        ime.resetNative();
        for (char c : keys.toCharArray()) {
            int flags = ime.handleInputNative(c, c, 0);
            JvmChecks.check(flags >= 0, "the key " + c + " of " + keys + " was taken (got " + flags + ")");
        }
        List<String> words = JvmChecks.page(ime);
        System.out.println(keys + ": " + words);
        return words;
    }

    private static void first(IMEInterface ime, String keys, String word) {
        List<String> words = typed(ime, keys);
        JvmChecks.check(!words.isEmpty() && words.get(0).equals(word), keys + " gives " + word + " first (got " + words + ")");
    }

    private static void offered(IMEInterface ime, String keys, String word) {
        List<String> words = typed(ime, keys);
        JvmChecks.check(words.contains(word), keys + " offers " + word + " (got " + words + ")");
    }

    public static void main(String[] args) throws Exception {
        JvmChecks.check(args.length == 1, "the sample data folder is given");
        Path sys = Path.of(args[0]);
        Path root = Files.createTempDirectory("vordaime_sentence");
        IMEInterface ime = new IMEInterface();
        try {
            JvmChecks.openPinyin26(ime, sys, root, "");
            // The word pairs the whole sentence is scored with, as a host turns them on.
            JvmChecks.check(ime.setParameter(SETTING_WORD_PAIRS, 1) == 1, "the word pairs attach");
            first(ime, "jintiantianqihenhao", "\u4eca\u5929\u5929\u6c14\u5f88\u597d");
            first(ime, "woxihuanchipingguo", "\u6211\u559c\u6b22\u5403\u82f9\u679c");
            offered(ime, "hello", "hello");
            offered(ime, "1+2*3", "7");
            JvmChecks.check(ime.setModeNative(MODE_PINYIN_9KEY) == 0, "pinyin on the nine-key keyboard");
            offered(ime, "3983157", "3\u670815\u65e5");
            ime.release();
        } finally {
            JvmChecks.deleteTree(root);
        }
        JvmChecks.finish("SentenceTypingTest");
    }
}
