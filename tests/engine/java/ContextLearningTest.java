import com.kest.inputmethod.engine.IMEInterface;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

// Learning from the words before, through the natives over the sample data
// folder (the first argument): 实时 is committed after 我们, then 事实 as
// often after 你好. Typing shishi after committing 你好 puts the later 事实
// first; after committing 我们 the page puts 实时 above it, flagged as moved
// by its context.
public final class ContextLearningTest {
    private static final int SETTING_CONTEXT_ADJUST = 17;

    private ContextLearningTest() {}

    public static void main(String[] args) throws Exception {
        JvmChecks.check(args.length == 1, "the sample data folder is given");
        Path sys = Path.of(args[0]);
        Path root = Files.createTempDirectory("vordaime_context");
        Files.createDirectories(root.resolve("usr"));
        IMEInterface ime = new IMEInterface();
        try {
            JvmChecks.openPinyin26(ime, sys, root, "");
            JvmChecks.check(ime.setParameter(SETTING_CONTEXT_ADJUST, 1) == 0, "context adjustment on");
            for (int i = 0; i < 2; ++i) {
                commit(ime, "women", "\u6211\u4eec");
                commit(ime, "shishi", "\u5b9e\u65f6");
            }
            for (int i = 0; i < 2; ++i) {
                commit(ime, "nihao", "\u4f60\u597d");
                commit(ime, "shishi", "\u4e8b\u5b9e");
            }
            commit(ime, "nihao", "\u4f60\u597d");
            List<String> plain = typed(ime, "shishi");
            int learnt = plain.indexOf("\u5b9e\u65f6");
            int rival = plain.indexOf("\u4e8b\u5b9e");
            System.out.println("after 你好: " + plain);
            JvmChecks.check(rival >= 0 && learnt > rival, "after 你好 事实 leads 实时");
            ime.resetNative();

            commit(ime, "women", "\u6211\u4eec");
            List<String> page = typed(ime, "shishi");
            learnt = page.indexOf("\u5b9e\u65f6");
            rival = page.indexOf("\u4e8b\u5b9e");
            System.out.println("after 我们: " + page);
            JvmChecks.check(learnt >= 0 && learnt < rival, "after 我们 实时 moves above 事实");
            JvmChecks.check(learnt >= 0 && ime.isContextAwareAdjustCandidate(learnt) != 0,
                    "实时 is flagged as moved by its context");
            ime.resetNative();
            ime.release();
        } finally {
            JvmChecks.deleteTree(root);
        }
        JvmChecks.finish("ContextLearningTest");
    }

    private static List<String> typed(IMEInterface ime, String keys) {
        for (char c : keys.toCharArray()) JvmChecks.check(ime.handleInputNative(c, c, 0) >= 0, "the key " + c);
        return JvmChecks.page(ime);
    }

    private static void commit(IMEInterface ime, String keys, String word) {
        int at = typed(ime, keys).indexOf(word);
        JvmChecks.check(at >= 0, word + " is on the page of " + keys);
        if (at < 0) {
            ime.resetNative();
            return;
        }
        int packed = JvmChecks.COMMIT_KIND_CANDIDATE | at;
        JvmChecks.check(ime.handleInputNative(JvmChecks.CMD_COMMIT, 0, packed) >= 0, "the commit of " + word);
    }
}
