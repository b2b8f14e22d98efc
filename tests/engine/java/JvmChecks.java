import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.stream.Stream;

// What the JVM test drivers share: counted checks, removal of their
// temporary folder, and an exit status that CTest reads.
final class JvmChecks {
    private static int failures = 0;

    private JvmChecks() {}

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
