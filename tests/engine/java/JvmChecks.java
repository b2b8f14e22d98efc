import com.kest.inputmethod.engine.IMEInterface;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

// What the JVM test drivers share: counted checks, the session they open,
// removal of their temporary folder, and an exit status that CTest reads.
final class JvmChecks {
    private static int failures = 0;

    // Pinyin input on the 26-key keyboard, as the mode word packs them.
    static final int MODE_PINYIN_26KEY = 2 | (2 << 16);
    // The candidate run of getCandidatesNative, the commit key and the
    // commit kind of a candidate in its packed argument.
    static final int CAND_WORDS = 2;
    static final int CMD_COMMIT = -255;
    static final int COMMIT_KIND_CANDIDATE = 1 << 16;

    private JvmChecks() {}

    // Sets ime up over the system folder sys, its user and cell folders in
    // root, in pinyin on the 26-key keyboard; each step a check named with
    // what (e.g. ", round 3").
    static void openPinyin26(IMEInterface ime, Path sys, Path root, String what) {
        check(ime.native_setup(null), "native_setup" + what);
        int r = ime.open(root + "/usr/", root + "/cell/", sys + "/");
        check(r == 0, "open over the data folder" + what + " (got " + r + ")");
        check(ime.setModeNative(MODE_PINYIN_26KEY) == 0, "pinyin on the 26-key keyboard" + what);
    }

    // The words of the page shown, each record checked against the count.
    static List<String> page(IMEInterface ime) {
        char[] run = new char[32 * 65 + 1];
        int count = ime.getCandidatesNative(run, 32, 32, CAND_WORDS);
        List<String> words = new ArrayList<>();
        for (int i = 0; i < run.length && run[i] != 0 && words.size() < count;) {
            int n = run[i];
            if (i + 1 + n > run.length) break;
            words.add(new String(run, i + 1, n));
            i += n + 1;
        }
        check(words.size() == count, "one record a candidate (" + words.size() + " of " + count + ")");
        return words;
    }

    static void check(boolean ok, String what) {
        if (!ok) {
            System.err.println("FAIL: " + what);
            ++failures;
        }
    }

    static void deleteTree(Path root) throws Exception {
        try (Stream<Path> paths = Files.walk(root)) {
            paths.sorted(Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
        }
    }

    // Exits non-zero when any check failed.
    static void finish(String driver) {
        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println(driver + " passed");
    }
}
