import com.kest.inputmethod.engine.IMEInterface;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

// Drives the natives over an input session (libvordaime_test_session.so)
// whose answers show what each native handed on to the engine.
public final class SessionBridgeTest {
    private SessionBridgeTest() {}

    public static void main(String[] args) throws Exception {
        IMEInterface ime = new IMEInterface();
        System.loadLibrary("vordaime_test_session");
        Path root = Files.createTempDirectory("vordaime_session");
        try {
            JvmChecks.check(ime.native_setup(null), "native_setup");
            Files.createDirectories(root.resolve("sys"));
            int r = ime.open(root + "/usr/", root + "/cell/", root + "/sys/");
            JvmChecks.check(r == 0, "open makes the session (got " + r + ")");
            run(ime);
            ime.release();
        } finally {
            JvmChecks.deleteTree(root);
        }
        JvmChecks.finish("SessionBridgeTest");
    }

    private static void run(IMEInterface ime) {
        String version = ime.getCoreVersion();
        JvmChecks.check(version != null && version.length() == 128, "getCoreVersion returns all 128 units");
        String info = ime.getResultElementInfo(0);
        JvmChecks.check(info != null && info.length() == 150, "getResultElementInfo returns all 150 units");
        JvmChecks.check("n3".equals(ime.getTextPinyin("nan")), "getTextPinyin: nine units of room a unit");

        JvmChecks.check(ime.handleInputNative(-255, 0, 0x01020003) == 30102, "the packed commit: index 3, mode 1, kind 2");
        JvmChecks.check(ime.learnWord("w", "123", 9999) == 10123, "learnWord with a word id");
        JvmChecks.check(ime.learnWord("w", "", 4) == 8004, "learnWord with an empty pinyin");
        JvmChecks.check(ime.getCorrectInfo(1, 2, new short[4]) == 12, "getCorrectInfo keeps the Java order");

        int[] counters = new int[2];
        JvmChecks.check(ime.getHistoryInputStatis(counters) && counters[0] == 11 && counters[1] == 22,
              "getHistoryInputStatis writes both counters back");
        byte[] cloud = new byte[6];
        JvmChecks.check(ime.getCloudParameter(cloud, 4) == 4 && cloud[2] == 'x' && cloud[3] == 0 && cloud[4] == 0,
              "getCloudParameter ends the request at its capacity");

        byte[][] rows = new byte[25][];
        for (int i = 0; i < rows.length; ++i) {
            rows[i] = ("/cells/" + (char) ('a' + i) + ".qdix").getBytes(StandardCharsets.UTF_8);
        }
        byte[] result = new byte[6];
        JvmChecks.check(ime.buildCellDict(rows, 25, 1, 2, "", result, true) == 201912,
              "buildCellDict hands on the first 20 rows and the numbers in order");
        JvmChecks.check(result[0] == 'O' && result[1] == 'K' && result[2] == 0 && result[3] == 0,
              "the short result stops at its zero unit");
        result = new byte[6];
        JvmChecks.check(ime.buildCellDict(rows, 25, 1, 2, "/f", result, false) == 201912 && result[3] == 'Z' && result[5] == 0,
              "the long result is copied whole and ended with a zero byte");
        JvmChecks.check(ime.buildExtCellDict(rows, 25, 3, 4, "", new byte[4]) == 252434, "buildExtCellDict takes every row");
    }
}
