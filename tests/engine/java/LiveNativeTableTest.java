import com.kest.inputmethod.engine.IMEInterface;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Objects;
import java.util.function.Predicate;
import java.util.function.Supplier;

// Every native with a facade and the real input session over a small data
// folder written from a word list (the first argument), after "nihao" was
// typed: each row gives its call and what it must answer, and checks output
// arrays were written no further than the capacity the call was given. A row
// whose behaviour is still being built elsewhere names that work; it is only
// called (it must return, and keep within its arrays) and its answer printed.
public final class LiveNativeTableTest {
    private static final int MODE_PINYIN_26KEY = 2 | (2 << 16);
    private static final int CAND_WORDS = 2;
    private static final char MARK = '\uffee';  // a unit no native writes

    // Work that rows wait for, by what it builds.
    private static final String SETTINGS_QUERIES = "shell settings and information queries";
    private static final String SAVING = "saving user data and caches";
    private static final String LEARNING = "core-engine learning and association";
    private static final String CLOUD = "cloud requests and replies";
    private static final String ADAPT = "adaptation (instant messages, statistics, corrections)";
    private static final String SLIDE = "slide input";
    private static final String CELL = "cell dictionaries";

    private static int rows = 0;
    private static int waiting = 0;

    private LiveNativeTableTest() {}

    public static void main(String[] args) throws Exception {
        JvmChecks.check(args.length == 1, "the data folder is given");
        Path sys = Path.of(args[0]);
        Path root = Files.createTempDirectory("vordaime_live");
        IMEInterface ime = new IMEInterface();
        try {
            JvmChecks.check(ime.native_setup(null), "native_setup");
            int r = ime.open(root + "/usr/", root + "/cell/", sys + "/");
            JvmChecks.check(r == 0, "open over the written folder (got " + r + ")");
            JvmChecks.check(ime.setModeNative(MODE_PINYIN_26KEY) == 0, "pinyin on the 26-key keyboard");
            for (char c : "nihao".toCharArray()) ime.handleInputNative(c, c, 0);
            table(ime, root, sys);
            ime.release();
        } finally {
            JvmChecks.deleteTree(root);
        }
        System.out.println(rows + " rows, " + waiting + " of them waiting");
        JvmChecks.finish("LiveNativeTableTest");
    }

    private static Predicate<Object> is(Object expected) {
        return v -> Objects.equals(v, expected);
    }

    private static final Predicate<Object> ANY = v -> true;

    private static void row(String name, Supplier<Object> call, Predicate<Object> expect) {
        ++rows;
        Object v = call.get();
        System.out.println(name + " -> " + show(v));
        JvmChecks.check(expect.test(v), name + " answered " + show(v));
    }

    // A row whose behaviour is being built elsewhere: called, answer printed.
    private static void waits(String work, String name, Supplier<Object> call) {
        ++rows;
        ++waiting;
        System.out.println(name + " -> " + show(call.get()) + "   [waits for " + work + "]");
    }

    private static String show(Object v) {
        if (v instanceof char[]) return "\"" + new String((char[]) v).replace(MARK, '~') + "\"";
        if (v instanceof short[]) return Arrays.toString((short[]) v);
        if (v instanceof byte[]) return "byte[" + ((byte[]) v).length + "]";
        if (v instanceof int[]) return Arrays.toString((int[]) v);
        return String.valueOf(v);
    }

    private static char[] marked(int n) {
        char[] a = new char[n];
        Arrays.fill(a, MARK);
        return a;
    }

    // True when no unit from index "from" on was written.
    private static boolean untouchedFrom(char[] a, int from) {
        for (int i = from; i < a.length; ++i) {
            if (a[i] != MARK) return false;
        }
        return true;
    }

    private static String text(char[] a, int n) {
        return n >= 0 && n <= a.length ? new String(a, 0, n) : "(" + n + ")";
    }

    private static void table(IMEInterface ime, Path root, Path sys) {
        composingAndCandidates(ime);
        wordData(ime, sys);
        rest(ime, root);
    }

    private static void composingAndCandidates(IMEInterface ime) {
        final String composing = "ni'hao";
        // The composing text at capacities 0, 1, exact (its length and one
        // more for the terminator) and past the array.
        for (int capacity : new int[] {0, 1, composing.length(), composing.length() + 1, 64}) {
            char[] out = marked(capacity == 64 ? 16 : capacity + 4);
            int n = ime.getComposingTextNative(out, capacity);
            String name = "getComposingTextNative capacity " + capacity;
            ++rows;
            System.out.println(name + " -> " + n + " " + show(out));
            int room = Math.min(capacity, out.length);
            JvmChecks.check(untouchedFrom(out, room), name + ": written past the capacity");
            if (capacity > out.length) {
                // A capacity the array does not hold is refused before the session is asked.
                JvmChecks.check(n == -1, name + ": refused (got " + n + ")");
            } else if (room == 0) {
                JvmChecks.check(n <= 0, name + ": nothing fits (got " + n + ")");
            } else {
                int kept = Math.min(composing.length(), room - 1);
                JvmChecks.check(n == kept && composing.substring(0, kept).equals(text(out, n)) && out[n] == 0,
                        name + ": the text cut to the room and terminated (got " + n + ")");
            }
        }

        // The candidate run: width and count (0, x), (-1, 1), (large, large).
        char[] run = marked(400);
        row("getCandidatesNative 64 x 5", () -> ime.getCandidatesNative(run, 64, 5, CAND_WORDS), is(5));
        JvmChecks.check(run[0] == 2 && run[1] == '\u4f60' && run[2] == '\u597d', "the first record is the best word");
        for (int[] wc : new int[][] {{0, 5}, {0, 0}, {-1, 1}, {5, 0}}) {
            char[] out = marked(64);
            row("getCandidatesNative " + wc[0] + " x " + wc[1], () -> ime.getCandidatesNative(out, wc[0], wc[1], CAND_WORDS),
                    v -> (Integer) v <= 5);
            JvmChecks.check(out[0] == 0 || out[0] == MARK, "an empty run for " + wc[0] + " x " + wc[1]);
        }
        char[] big = marked(4096);
        // The whole page of 32: the folder's three words of "nihao" and twelve of "ni".
        row("getCandidatesNative large x large",
                () -> ime.getCandidatesNative(big, Integer.MAX_VALUE, Integer.MAX_VALUE, CAND_WORDS), is(15));
        JvmChecks.check(big[0] == 2 && big[1] == '\u4f60', "the large run starts with the best word");
        char[] tiny = marked(1);
        row("getCandidatesNative into one unit", () -> ime.getCandidatesNative(tiny, 64, 5, CAND_WORDS), ANY);
        JvmChecks.check(tiny[0] == 0 || tiny[0] == MARK, "one unit holds at most the terminator");
        row("getCandidatesNative kind 3", () -> ime.getCandidatesNative(marked(64), 64, 5, 3), ANY);

        row("getInputTextNative", () -> {
            char[] out = marked(16);
            int n = ime.getInputTextNative(out);
            return text(out, n);
        }, is("nihao"));
        row("getUnCommittedLengthNative", ime::getUnCommittedLengthNative, is(5));
        row("getCommittedLengthNative", ime::getCommittedLengthNative, is(0));
        row("getEnterCommittedText", () -> {
            char[] out = marked(16);
            int n = ime.getEnterCommittedText(out);
            return text(out, n);
        }, v -> ((String) v).startsWith("ni"));
        row("getEnterCommittedText into 0 units", () -> ime.getEnterCommittedText(new char[0]), v -> (Integer) v <= 0);
        row("getResultElementInfo 0", () -> ime.getResultElementInfo(0), ANY);
        row("isComposingFullNative", ime::isComposingFullNative, is(0));
        row("refreshCandidatesNative", ime::refreshCandidatesNative, v -> (Integer) v >= 0);
        row("getCandidatesNative after the refresh", () -> ime.getCandidatesNative(marked(400), 64, 5, CAND_WORDS), is(5));
    }

    private static void wordData(IMEInterface ime, Path sys) {
        java.util.Properties shape = new java.util.Properties();
        try (java.io.InputStream in = Files.newInputStream(sys.resolve("word_image.properties"))) {
            shape.load(in);
        } catch (java.io.IOException e) {
            JvmChecks.check(false, "the word image's shape is readable: " + e);
            return;
        }
        int size = Integer.parseInt(shape.getProperty("base_image_size"));
        int wordAt = Integer.parseInt(shape.getProperty("base_word_offset"));
        // A whole commit of the second word makes it the last learnt word.
        char[] run = marked(400);
        ime.getCandidatesNative(run, 64, 5, CAND_WORDS);
        row("commit of candidate 1", () -> ime.handleInputNative(-255, 0, (1 << 16) | 1), v -> (Integer) v >= 0);
        row("getUnCommittedLengthNative after the commit", ime::getUnCommittedLengthNative, is(0));

        // 100 bytes are fewer than the image: no more than they hold is written
        // (the bridge copies back only the array's own length).
        byte[] small = new byte[100];
        ++rows;
        ime.getWordData(small);
        System.out.println("getWordData into 100 bytes -> returned");
        byte[] whole = new byte[size + 8];
        Arrays.fill(whole, (byte) 0x5a);
        ime.getWordData(whole);
        JvmChecks.check(whole[size] == 0x5a, "getWordData wrote past the image");
        JvmChecks.check(Arrays.equals(small, Arrays.copyOf(whole, small.length)), "the 100 bytes are the image's head");
        byte[] image = Arrays.copyOf(whole, size);
        row("learnBaseFormatWord of the exported image", () -> ime.learnBaseFormatWord(image), is(0));
        row("learnBaseFormatWord of the image cut by one", () -> ime.learnBaseFormatWord(Arrays.copyOf(image, size - 1)),
                is(-1));
        // A word of 300 units does not fit the image's word area.
        byte[] longWord = image.clone();
        longWord[wordAt] = (byte) 600;
        longWord[wordAt + 1] = (byte) (600 >> 8);
        row("learnBaseFormatWord with a word length of 300", () -> ime.learnBaseFormatWord(longWord), is(-1));
        // learnWord([B) and learnOldVersionWord read the session's own, longer
        // form: the exported image is refused whole, cut and damaged.
        row("learnWord of the exported image", () -> ime.learnWord(image), is(-1));
        row("learnWord of the image cut by one", () -> ime.learnWord(Arrays.copyOf(image, size - 1)), is(-1));
        row("learnWord with a word length of 300", () -> ime.learnWord(longWord), is(-1));
        row("learnWord of no image", () -> ime.learnWord((byte[]) null), is(-1));
        row("learnOldVersionWord of a cut image", () -> ime.learnOldVersionWord(new byte[3]), is(-1));
        row("learnBaseFormatWord of a cut image", () -> ime.learnBaseFormatWord(new byte[3]), is(-1));
        for (char c : "nihao".toCharArray()) ime.handleInputNative(c, c, 0);
    }

    private static void rest(IMEInterface ime, Path root) {
        // Set-up and diagnostics.
        row("getCoreVersion", ime::getCoreVersion, v -> v instanceof String && !((String) v).isEmpty());
        row("getRecommendDataName", ime::getRecommendDataName, v -> v == null || ((String) v).length() == 15);
        row("getCoreInfo 99", () -> ime.getCoreInfo(99), is(0));
        waits(SETTINGS_QUERIES, "getCoreInfo 1", () -> ime.getCoreInfo(1));
        ++rows;
        ime.uninstallObserver("x");
        ime.init();
        System.out.println("uninstallObserver, init -> returned");

        // Modes and settings.
        row("setModeNative pinyin again", () -> ime.setModeNative(MODE_PINYIN_26KEY), is(0));
        for (char c : "nihao".toCharArray()) ime.handleInputNative(c, c, 0);
        row("getComposingTextNative after typing again", () -> {
            char[] out = marked(16);
            return text(out, ime.getComposingTextNative(out, 16));
        }, is("ni'hao"));
        waits(SETTINGS_QUERIES, "setSuperKeyboardStateNative 1", () -> ime.setSuperKeyboardStateNative(1, true));
        row("setParameter unknown", () -> ime.setParameter(9999, 1), ANY);
        ++rows;
        ime.selectDoubleInputSchemeNative(0);
        ime.setDeviceParamsNative(1, 2);
        ime.setClientPackageName("");
        ime.setClientPackageName("org.example.notes");
        ime.setTime((char) 0x1234);
        ime.setSentenceStart();
        System.out.println("selectDoubleInputSchemeNative, setDeviceParamsNative, setClientPackageName, setTime,"
                + " setSentenceStart -> returned");
        waits(SETTINGS_QUERIES, "setHardHBEnable", () -> ime.setHardHBEnable(false));
        waits(SETTINGS_QUERIES, "setFloatCandCodeWindowShown", () -> ime.setFloatCandCodeWindowShown(false));

        // Keys through the other two signatures.
        row("handleInputNative with x and y", () -> ime.handleInputNative('n', 'n', 0, (short) 10, (short) 20),
                v -> (Integer) v >= 0);
        row("handleInputNative backspace", () -> ime.handleInputNative(-5, 0, 0), v -> (Integer) v >= 0);
        // The settings above may show the raw letters (a hardware keyboard): the
        // letters are what must hold.
        row("getComposingTextNative after the keys", () -> {
            char[] out = marked(16);
            return text(out, ime.getComposingTextNative(out, 16)).replace("'", "");
        }, is("nihao"));
        row("handleInputNative with an empty text", () -> ime.handleInputNative(0xF000, "", 0), ANY);

        // The other views.
        waits(SETTINGS_QUERIES, "getFloatSelectedCodeNative", () -> ime.getFloatSelectedCodeNative(marked(8)));
        waits(SETTINGS_QUERIES, "getNextDigitCandidateCodeNative", () -> ime.getNextDigitCandidateCodeNative(marked(8)));
        waits(ADAPT, "getNextSuggestKeyPinyin", () -> ime.getNextSuggestKeyPinyin("ni".toCharArray(), marked(8), new byte[8]));
        ++rows;
        ime.getNextSuggestKeyEN(marked(8));
        ime.selectHWCandidate("\u4f60".toCharArray());
        ime.updateSelectionNative(0);
        System.out.println("getNextSuggestKeyEN, selectHWCandidate, updateSelectionNative -> returned");
        waits(SETTINGS_QUERIES, "getHWMarkedPinyin", () -> ime.getHWMarkedPinyin('\u4f60', false, marked(16)));
        for (int capacity : new int[] {0, 1}) {
            char[] out = marked(8);
            row("getCommitWordPinyinNative capacity " + capacity, () -> ime.getCommitWordPinyinNative(out, capacity), ANY);
            JvmChecks.check(untouchedFrom(out, capacity), "getCommitWordPinyinNative wrote past " + capacity);
        }
        row("invalidateCommitWordPinyinNative", ime::invalidateCommitWordPinyinNative, is(0));
        row("getInputTextRelativeXNative", () -> ime.getInputTextRelativeXNative(new short[16]), ANY);
        row("getInputTextRelativeYNative", () -> ime.getInputTextRelativeYNative(new short[0]), ANY);
        row("getCommittedAndChoosenInputTextNative", () -> {
            char[] out = marked(16);
            return text(out, ime.getCommittedAndChoosenInputTextNative(out)).replace("'", "");
        }, is("nihao"));
        row("getUnCommittedText", () -> {
            char[] out = marked(16);
            return text(out, ime.getUnCommittedText(out));
        }, ANY);
        waits(SETTINGS_QUERIES, "getComposingInfo 0", () -> ime.getComposingInfo(0));
        waits(SETTINGS_QUERIES, "getCandidateInfo 0 0", () -> ime.getCandidateInfo(0, 0));
        waits(SETTINGS_QUERIES, "getCandidateProbableNumNative", ime::getCandidateProbableNumNative);
        waits(SETTINGS_QUERIES, "getResultElementType 0 0", () -> ime.getResultElementType(0, 0));
        waits(ADAPT, "getFirstCandBeforeCaAdjust", () -> ime.getFirstCandBeforeCaAdjust(marked(16)));
        waits(ADAPT, "isTimeAwareAdjustCandidate 0", () -> ime.isTimeAwareAdjustCandidate(0));
        waits(ADAPT, "isContextAwareAdjustCandidate 0", () -> ime.isContextAwareAdjustCandidate(0));

        // Learning and deleting.
        waits(LEARNING, "learnWord text and pinyin", () -> ime.learnWord("\u4f60\u597d", "ni'hao", 5));
        row("learnWord of an empty word", () -> ime.learnWord("", "", 5), v -> (Integer) v <= 0);
        // Nothing is restored, and the answer says so.
        row("restoreLastWord", ime::restoreLastWord, is(false));
        waits(LEARNING, "deleteWord 99", () -> ime.deleteWord(99));
        row("getTextPinyin of an empty text", () -> ime.getTextPinyin(""), is(null));
        waits(LEARNING, "getTextPinyin", () -> ime.getTextPinyin("\u4f60\u597d"));
        waits(ADAPT, "profileNameForSpeechRecognition", () -> ime.profileNameForSpeechRecognition("", marked(8)));
        waits(ADAPT, "hitInstantMsgWord", () -> ime.hitInstantMsgWord("\u4f60"));
        waits(ADAPT, "learnInstantMsgWord", () -> ime.learnInstantMsgWord("\u4f60".toCharArray(), false, 5));
        waits(LEARNING, "learnExpressionWord", () -> ime.learnExpressionWord("", "", (short) 1));
        waits(LEARNING, "learnExpressionWordUser", () -> ime.learnExpressionWordUser("", "", (short) 1));
        waits(LEARNING, "learnSmileWordUser", () -> ime.learnSmileWordUser("", 0x10001));
        waits(LEARNING, "deleteExpressionWord", () -> ime.deleteExpressionWord("", "", (short) 1));
        waits(LEARNING, "deleteExpressionWordById", () -> ime.deleteExpressionWordById((short) 1));
        waits(LEARNING, "isExistExpressionWord", () -> ime.isExistExpressionWord("", (short) 1));
        waits(LEARNING, "getExpressionWordCount", ime::getExpressionWordCount);
        waits(LEARNING, "getAllExpressionIdList", () -> ime.getAllExpressionIdList(marked(8)));

        // User dictionaries and caches.
        ++rows;
        ime.saveUserDict();
        ime.saveUserDictOnlyTr();
        ime.loadBigramDict();
        ime.releaseBigramDict();
        System.out.println("saveUserDict, saveUserDictOnlyTr, loadBigramDict, releaseBigramDict -> returned");
        String folder = root + "/caches/";
        waits(SAVING, "storeSerData2File", () -> ime.storeSerData2File(folder, 0));
        waits(SAVING, "isSerDataFileLegal", () -> ime.isSerDataFileLegal(folder, 0));
        row("isSerDataFileLegal other kind", () -> ime.isSerDataFileLegal(folder, 7), ANY);
        waits(SAVING, "changeCmDict2UUD", () -> ime.changeCmDict2UUD(""));
        waits(SAVING, "mergeUUD2UsrDict", () -> ime.mergeUUD2UsrDict(""));
        waits(SAVING, "changeUUDs2UsrDict", () -> ime.changeUUDs2UsrDict(""));
        waits(SAVING, "changeUsrDict2UUD", () -> ime.changeUsrDict2UUD(""));

        // Cell dictionaries.
        waits(CELL, "buildCellDict", () -> ime.buildCellDict(new byte[0][], 0, 0, 0, "", new byte[8], false));
        waits(CELL, "buildExtCellDict", () -> ime.buildExtCellDict(new byte[0][], 0, 0, 0, "", new byte[8]));
        waits(CELL, "getQdixInfo", () -> ime.getQdixInfo(new byte[0], marked(8)));
        ++rows;
        ime.loadExtDict("");
        ime.releaseExtDict();
        System.out.println("loadExtDict, releaseExtDict -> returned");
        waits(CELL, "buildUpdateApp", () -> ime.buildUpdateApp(new byte[1], new byte[1], new byte[1]));
        waits(LEARNING, "decideAddressType", () -> ime.decideAddressType("x"));

        // Cloud and association.
        byte[] parameter = new byte[16];
        Arrays.fill(parameter, (byte) 7);
        waits(CLOUD, "getCloudParameter", () -> ime.getCloudParameter(parameter, 4));
        JvmChecks.check(parameter[4] == 7, "getCloudParameter wrote past its capacity");
        waits(CLOUD, "cloudPredict", () -> ime.cloudPredict(new byte[4], 4, marked(8)));
        waits(CLOUD, "getCloudCacheResult", () -> ime.getCloudCacheResult(new byte[4], 3, marked(8)));
        waits(CLOUD, "getCloudQuillfenInfo", () -> ime.getCloudQuillfenInfo(0, marked(8)));
        waits(LEARNING, "associate", () -> ime.associate("\u4f60", false));

        // Correction data, slide input and statistics.
        for (int capacity : new int[] {0, 1}) {
            char[] key = marked(8);
            waits(ADAPT, "getKeyCorrectResultNative capacity " + capacity, () -> ime.getKeyCorrectResultNative(key, capacity));
            JvmChecks.check(untouchedFrom(key, capacity), "getKeyCorrectResultNative wrote past " + capacity);
            char[] pos = marked(8);
            waits(ADAPT, "getPosCorrectResultNative capacity " + capacity, () -> ime.getPosCorrectResultNative(pos, capacity));
            JvmChecks.check(untouchedFrom(pos, capacity), "getPosCorrectResultNative wrote past " + capacity);
            char[] info = marked(8);
            waits(ADAPT, "getPhoneKeyCorrectInfoNative capacity " + capacity,
                    () -> ime.getPhoneKeyCorrectInfoNative(info, 0, capacity));
            JvmChecks.check(untouchedFrom(info, capacity), "getPhoneKeyCorrectInfoNative wrote past " + capacity);
            short[] index = new short[8];
            Arrays.fill(index, (short) -7);
            waits(ADAPT, "getPhoneKeyCorrectIndexNative capacity " + capacity,
                    () -> ime.getPhoneKeyCorrectIndexNative(index, capacity));
            for (int i = capacity; i < index.length; ++i) {
                JvmChecks.check(index[i] == -7, "getPhoneKeyCorrectIndexNative wrote past " + capacity);
            }
        }
        waits(ADAPT, "getCorrectInfo", () -> ime.getCorrectInfo(0, 0, new short[8]));
        waits(ADAPT, "importPosCorrectUsrInfoNative", () -> ime.importPosCorrectUsrInfoNative(new short[4], 1, 2, 3, 4));
        ++rows;
        ime.setSlideInput(new int[26][2], false);
        ime.recordSlideInput();
        System.out.println("setSlideInput, recordSlideInput -> returned   [waits for " + SLIDE + "]");
        waits(SLIDE, "addSlideInputPointNative", () -> ime.addSlideInputPointNative(0, (short) 1, (short) 2, true, false, false));
        row("getHistoryInputStatis with 3 elements", () -> ime.getHistoryInputStatis(new int[3]), is(false));
        waits(ADAPT, "getHistoryInputStatis with 2 elements", () -> ime.getHistoryInputStatis(new int[2]));
        waits(ADAPT, "inputStatisAddWord", () -> ime.inputStatisAddWord(1, 2, 3));
        waits(ADAPT, "resetInputStatis", ime::resetInputStatis);
        waits(ADAPT, "getTotalWordLearnNum", ime::getTotalWordLearnNum);

        // Release without a full release keeps the facade; then reset.
        ++rows;
        ime.release(false);
        ime.resetNative();
        System.out.println("release(false), resetNative -> returned");
        row("getComposingTextNative after the reset", () -> ime.getComposingTextNative(marked(8), 8), v -> (Integer) v <= 0);
        ++rows;
        ime.endSuccessiveInput();
        ime.handleUserInputNative(0, "\u4f60".toCharArray());
        ime.clearUserInputNative();
        ime.clearWriteBackTimeNative();
        System.out.println("endSuccessiveInput, handleUserInputNative, clearUserInputNative, clearWriteBackTimeNative"
                + " -> returned");
    }
}
