import com.kest.inputmethod.engine.IMEInterface;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicBoolean;

// release() on one thread while another thread is inside the natives of the
// same object: the facade must outlive every native that found it (under the
// sanitizers a freed facade is a reported use after free), and the natives
// answer their no-facade results once it is gone.
public final class FacadeReleaseRaceTest {
    private static final int CAND_WORDS = 2;
    private static final int CMD_BACKSPACE = -5;
    private static final int ROUNDS = 40;

    private FacadeReleaseRaceTest() {}

    public static void main(String[] args) throws Exception {
        JvmChecks.check(args.length == 1, "the data folder is given");
        Path sys = Path.of(args[0]);
        Path root = Files.createTempDirectory("vordaime_race");
        try {
            for (int round = 0; round < ROUNDS; ++round) race(sys, root, round);
        } finally {
            JvmChecks.deleteTree(root);
        }
        JvmChecks.finish("FacadeReleaseRaceTest");
    }

    private static void race(Path sys, Path root, int round) throws Exception {
        IMEInterface ime = new IMEInterface();
        JvmChecks.openPinyin26(ime, sys, root, ", round " + round);
        CountDownLatch typing = new CountDownLatch(1);
        AtomicBoolean sawRelease = new AtomicBoolean(false);
        Thread typist = new Thread(() -> {
            char[] run = new char[1024];
            char[] composing = new char[64];
            for (int i = 0; !sawRelease.get(); ++i) {
                int r = 0;
                for (char c : "nihao".toCharArray()) r = ime.handleInputNative(c, c, 0);
                ime.getCandidatesNative(run, 64, 32, CAND_WORDS);
                ime.getComposingTextNative(composing, composing.length);
                if (i % 4 == 0) ime.saveUserDict();
                for (int k = 0; k < 5; ++k) ime.handleInputNative(CMD_BACKSPACE, 0, 0);
                if (i == 0) typing.countDown();
                // Without a facade the key answers -1: the release has happened.
                if (r == -1 && i > 0) sawRelease.set(true);
            }
        });
        typist.start();
        typing.await();
        ime.release();
        typist.join();
        JvmChecks.check(ime.handleInputNative('n', 'n', 0) == -1, "no facade after release, round " + round);
        JvmChecks.check(ime.getComposingTextNative(new char[8], 8) == -1, "no composing text, round " + round);
    }
}
