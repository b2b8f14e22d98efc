import com.kest.inputmethod.engine.IMEInterface;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

// The extension build through buildExtCellDict over a small data folder with
// cell-dictionary files written by the test writers (the argument: the two
// folders, separated by '|'): the new words are on the page at the next key, typed whole
// and in part; a build without one of them drops it; a failed build keeps
// the image before it.
public final class CellBuildTest {
    private static final int CAND_WORDS = 2;

    private CellBuildTest() {}

    public static void main(String[] args) throws Exception {
        String[] folders = args.length == 1 ? args[0].split("\\|") : new String[0];
        JvmChecks.check(folders.length == 2, "the data folder and the cell files are given");
        if (folders.length != 2) JvmChecks.finish("CellBuildTest");
        Path sys = Path.of(folders[0]);
        Path cells = Path.of(folders[1]);
        Path root = Files.createTempDirectory("vordaime_cell_build");
        IMEInterface ime = new IMEInterface();
        try {
            JvmChecks.openPinyin26(ime, sys, root, "");
            run(ime, cells, root.resolve("usr"));
            ime.release();
        } finally {
            JvmChecks.deleteTree(root);
        }
        JvmChecks.finish("CellBuildTest");
    }

    private static List<String> page(IMEInterface ime, String input) {
        ime.resetNative();
        for (char c : input.toCharArray()) ime.handleInputNative(c, c, 0);
        char[] run = new char[2048];
        ime.getCandidatesNative(run, 64, 32, CAND_WORDS);
        List<String> out = new ArrayList<>();
        for (int i = 0; i < run.length && run[i] != 0;) {
            int n = run[i];
            if (i + 1 + n > run.length) break;
            out.add(new String(run, i + 1, n));
            i += n + 1;
        }
        ime.resetNative();
        return out;
    }

    private static int build(IMEInterface ime, Path folder, Path... files) {
        byte[][] rows = new byte[files.length][];
        for (int i = 0; i < files.length; ++i) rows[i] = files[i].toString().getBytes(StandardCharsets.UTF_8);
        byte[] result = new byte[4];
        return ime.buildExtCellDict(rows, rows.length, 0, 0, folder.toString(), result);
    }

    private static void rank(IMEInterface ime, String stage, String input, String word, int expected) {
        List<String> words = page(ime, input);
        int at = words.indexOf(word);
        JvmChecks.check(at == expected, stage + ": " + word + " for " + input + " at " + expected + " (page " + words + ")");
    }

    private static void run(IMEInterface ime, Path cells, Path usr) {
        String ni = "\u6ce5\u58d5", niHao = "\u4f60\u58d5", zhong = "\u5fe0\u679c", system = "\u4f60\u597d";
        rank(ime, "before any build", "nihao", ni, -1);
        rank(ime, "before any build", "nihao", system, 0);

        JvmChecks.check(build(ime, usr, cells.resolve("a.qdix"), cells.resolve("b.qdix")) == 1, "the build of two files");
        String stage = "built from two files";
        rank(ime, stage, "nihao", ni, 0);
        rank(ime, stage, "nihao", niHao, 1);
        rank(ime, stage, "nihao", system, 2);
        rank(ime, stage, "nih", ni, 0);
        rank(ime, stage, "zhongguo", zhong, 0);
        rank(ime, stage, "zhongg", zhong, 0);
        rank(ime, stage, "zhongguo", ni, -1);

        JvmChecks.check(build(ime, usr, cells.resolve("a.qdix"), cells.resolve("b2.qdix")) == 1, "the build again");
        stage = "built again without " + niHao;
        rank(ime, stage, "nihao", niHao, -1);
        rank(ime, stage, "nihao", ni, 0);
        rank(ime, stage, "zhongguo", zhong, 0);

        JvmChecks.check(build(ime, usr, cells.resolve("none.txt")) == 0, "a build of no cell file fails");
        stage = "after a failed build";
        rank(ime, stage, "nihao", ni, 0);
        rank(ime, stage, "zhongguo", zhong, 0);
    }
}
