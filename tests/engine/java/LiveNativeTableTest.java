import com.kest.inputmethod.engine.IMEInterface;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Objects;
import java.util.function.Predicate;
import java.util.function.Supplier;
import java.util.function.ToIntFunction;

// Every native with a facade and the real input session over a small data
// folder written from a word list (the first argument), after "nihao" was
// typed: each row gives its call and what it must answer, and checks output
// arrays were written no further than the capacity the call was given, or
// exactly as far as the answer says.
public final class LiveNativeTableTest {
    private static final int CAND_WORDS = 2;
    private static final char MARK = '\uffee';  // a unit no native writes
    private static final short SHORT_MARK = -7;

    private static int rows = 0;

    private LiveNativeTableTest() {}

    public static void main(String[] args) throws Exception {
        JvmChecks.check(args.length == 1, "the data folder is given");
        Path sys = Path.of(args[0]);
        Path root = Files.createTempDirectory("vordaime_live");
        IMEInterface ime = new IMEInterface();
        try {
            JvmChecks.openPinyin26(ime, sys, root, "");
            for (char c : "nihao".toCharArray()) ime.handleInputNative(c, c, 0);
            table(ime, root, sys);
            ime.release();
        } finally {
            JvmChecks.deleteTree(root);
        }
        System.out.println(rows + " rows, 0 of them waiting");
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

    // A native that writes into a marked array of `size` units: its answer,
    // and exactly `units` written from the start (a text with its terminator,
    // or a run of records) with nothing after them; "" when nothing is written.
    private static void writes(String name, int size, ToIntFunction<char[]> call, int answer, String units) {
        ++rows;
        char[] out = marked(size);
        int n = call.applyAsInt(out);
        System.out.println(name + " -> " + n + " " + show(out));
        JvmChecks.check(n == answer, name + " answered " + n + ", not " + answer);
        boolean same = units.length() <= size && new String(out, 0, units.length()).equals(units);
        JvmChecks.check(same && untouchedFrom(out, units.length()),
                name + " wrote " + show(out) + ", not " + show(units.toCharArray()));
    }

    // The same for a short[] output, whose unwritten values stay SHORT_MARK.
    private static void writesShorts(String name, int size, ToIntFunction<short[]> call, int answer, short[] values) {
        ++rows;
        short[] out = new short[size];
        Arrays.fill(out, SHORT_MARK);
        int n = call.applyAsInt(out);
        System.out.println(name + " -> " + n + " " + show(out));
        short[] expected = Arrays.copyOf(values, size);
        Arrays.fill(expected, values.length, size, SHORT_MARK);
        JvmChecks.check(n == answer, name + " answered " + n + ", not " + answer);
        JvmChecks.check(Arrays.equals(out, expected), name + " wrote " + show(out) + ", not " + show(expected));
    }

    private static String show(Object v) {
        if (v instanceof char[]) {
            StringBuilder b = new StringBuilder("\"");
            for (char c : (char[]) v) {
                if (c == MARK) b.append('~');
                else if (c < 0x20) b.append("\\").append((int) c);
                else b.append(c);
            }
            return b.append('"').toString();
        }
        if (v instanceof short[]) return Arrays.toString((short[]) v);
        if (v instanceof byte[]) return "byte[" + ((byte[]) v).length + "]";
        if (v instanceof int[]) return Arrays.toString((int[]) v);
        return String.valueOf(v);
    }

    private static byte[] readAll(Path p) {
        try {
            return Files.readAllBytes(p);
        } catch (java.io.IOException e) {
            JvmChecks.check(false, p + " is readable: " + e);
            return new byte[0];
        }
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
        rest(ime, root, sys);
    }

    // A properties file the folder writer left beside the tables (empty when unreadable).
    private static java.util.Properties properties(Path sys, String name) {
        java.util.Properties p = new java.util.Properties();
        try (java.io.InputStream in = Files.newInputStream(sys.resolve(name))) {
            p.load(in);
        } catch (java.io.IOException e) {
            JvmChecks.check(false, name + " is readable: " + e);
        }
        return p;
    }

    // A property of decimal units separated by commas, as a string of those units.
    private static String units(java.util.Properties p, String key) {
        StringBuilder b = new StringBuilder();
        for (String u : p.getProperty(key, "").split(",")) {
            if (!u.isEmpty()) b.append((char) Integer.parseInt(u));
        }
        return b.toString();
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
        // The answer is the count asked for, whatever the array holds.
        row("getCandidatesNative into one unit", () -> ime.getCandidatesNative(tiny, 64, 5, CAND_WORDS), is(5));
        JvmChecks.check(tiny[0] == 0 || tiny[0] == MARK, "one unit holds at most the terminator");
        // Kind 3 is no run: nothing is answered or written.
        char[] kind3 = marked(64);
        row("getCandidatesNative kind 3", () -> ime.getCandidatesNative(kind3, 64, 5, 3), is(0));
        JvmChecks.check(untouchedFrom(kind3, 0), "kind 3 leaves the array untouched");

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
        // The best candidate's diagnostic text starts with its word; an index
        // below 0 names no candidate and has no text.
        row("getResultElementInfo 0", () -> ime.getResultElementInfo(0),
                v -> v instanceof String && ((String) v).startsWith("\u4f60\u597d"));
        row("getResultElementInfo -1", () -> ime.getResultElementInfo(-1), is(""));
        row("isComposingFullNative", ime::isComposingFullNative, is(0));
        row("refreshCandidatesNative", ime::refreshCandidatesNative, v -> (Integer) v >= 0);
        row("getCandidatesNative after the refresh", () -> ime.getCandidatesNative(marked(400), 64, 5, CAND_WORDS), is(5));
    }

    private static void wordData(IMEInterface ime, Path sys) {
        java.util.Properties shape = properties(sys, "word_image.properties");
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

    private static void rest(IMEInterface ime, Path root, Path sys) {
        // Set-up and diagnostics.
        row("getCoreVersion", ime::getCoreVersion, v -> v instanceof String && !((String) v).isEmpty());
        row("getRecommendDataName", ime::getRecommendDataName, v -> v == null || ((String) v).length() == 15);
        // Items: the single-character-user flag, the learning clock (two words
        // learnt so far: the commit and the exported image), the write-back
        // time, the sentence state, whether the last page had candidates; an
        // unknown item is 0.
        for (int[] c : new int[][] {{0, 0}, {1, 2}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {99, 0}, {-1, 0}}) {
            row("getCoreInfo " + c[0], () -> ime.getCoreInfo(c[0]), is(c[1]));
        }
        ++rows;
        ime.uninstallObserver("x");
        ime.init();
        System.out.println("uninstallObserver, init -> returned");

        // Modes and settings.
        row("setModeNative pinyin again", () -> ime.setModeNative(JvmChecks.MODE_PINYIN_26KEY), is(0));
        for (char c : "nihao".toCharArray()) ime.handleInputNative(c, c, 0);
        row("getComposingTextNative after typing again", () -> {
            char[] out = marked(16);
            return text(out, ime.getComposingTextNative(out, 16));
        }, is("ni'hao"));
        // States 0 and 1 activate pinyin and English input; there is no state 4.
        for (int[] c : new int[][] {{4, -1}, {1, 0}, {0, 0}}) {
            row("setSuperKeyboardStateNative " + c[0], () -> ime.setSuperKeyboardStateNative(c[0], true), is(c[1]));
        }
        // Keys outside the table, whatever their sign, change nothing.
        for (int key : new int[] {9999, 28, -1}) row("setParameter " + key, () -> ime.setParameter(key, 1), is(0));
        ++rows;
        ime.selectDoubleInputSchemeNative(0);
        ime.setDeviceParamsNative(1, 2);
        ime.setClientPackageName("");
        ime.setClientPackageName("org.example.notes");
        ime.setTime((char) 0x1234);
        ime.setSentenceStart();
        System.out.println("selectDoubleInputSchemeNative, setDeviceParamsNative, setClientPackageName, setTime,"
                + " setSentenceStart -> returned");
        row("setHardHBEnable", () -> ime.setHardHBEnable(false), is(0));
        row("setFloatCandCodeWindowShown", () -> ime.setFloatCandCodeWindowShown(false), is(0));

        // Keys through the other two signatures.
        row("handleInputNative with x and y", () -> ime.handleInputNative('n', 'n', 0, (short) 10, (short) 20),
                v -> (Integer) v >= 0);
        row("handleInputNative backspace", () -> ime.handleInputNative(-5, 0, 0), v -> (Integer) v >= 0);
        row("getComposingTextNative after the keys", () -> {
            char[] out = marked(16);
            return text(out, ime.getComposingTextNative(out, 16));
        }, is("ni'hao"));
        row("handleInputNative with an empty text", () -> ime.handleInputNative(0xF000, "", 0), is(0));
        row("getComposingTextNative after the empty text", () -> {
            char[] out = marked(16);
            return text(out, ime.getComposingTextNative(out, 16));
        }, is("ni'hao"));

        // What the session tells of its composition ("ni'hao", cursor at the
        // end, nothing chosen) and of its candidates (the page: the three
        // words of "nihao", then "ni"'s single characters).
        for (int[] c : new int[][] {{0, 0}, {1, 5}, {2, 0}, {3, 'o'}, {4, 5}, {5, 0}, {6, 0}, {7, 6}, {8, 0}, {9, -1},
                {10, 0}, {11, 0}, {12, 0}, {13, 0}}) {
            row("getComposingInfo " + c[0], () -> ime.getComposingInfo(c[0]), is(c[1]));
        }
        // {index, kind, value}: the category of the system dictionary's word,
        // whether it takes every code, association, name, highlight and
        // correction; an index outside those shown, or below 0, reads nothing.
        for (int[] c : new int[][] {{0, 0, 0}, {0, 1, 2}, {0, 2, 1}, {3, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0},
                {0, 6, 0}, {0, 7, 0}, {-1, 1, 0}, {-1, 2, 0}, {32, 2, 0}}) {
            row("getCandidateInfo " + c[0] + " " + c[1], () -> ime.getCandidateInfo(c[0], c[1]), is(c[2]));
        }
        row("getCandidateProbableNumNative", ime::getCandidateProbableNumNative, v -> (Integer) v > 0);
        // {index, kind, answer}: the match and assembly bits (the learnt word
        // typed as it was learnt: a whole match, 0x1, ranked as one, 0x40000);
        // another kind, and an index outside those shown, -1.
        for (int[] c : new int[][] {{0, 0, 0x40001}, {0, 1, 0}, {0, 2, -1}, {-1, 0, -1}, {32, 0, -1}}) {
            row("getResultElementType " + c[0] + " " + c[1], () -> ime.getResultElementType(c[0], c[1]), is(c[2]));
        }
        // Nothing was re-scored: the first candidate as it stands.
        writes("getFirstCandBeforeCaAdjust", 16, ime::getFirstCandBeforeCaAdjust, 0, "\u62df\u597d\0");
        // Nothing was re-scored; an index outside those shown reads nothing.
        for (int index : new int[] {0, -1, 32}) {
            row("isTimeAwareAdjustCandidate " + index, () -> ime.isTimeAwareAdjustCandidate(index), is(0));
            row("isContextAwareAdjustCandidate " + index, () -> ime.isContextAwareAdjustCandidate(index), is(0));
        }

        // Correction data: "nihao" was typed as it is, so no candidate of the
        // page was corrected. Candidate 0 (the word committed before, learnt
        // first) has no pinyin as typed before a correction: its correction
        // text is a comma and its word, cut to the room.
        for (int capacity : new int[] {0, 1, 8}) {
            writes("getKeyCorrectResultNative capacity " + capacity, 16,
                    out -> ime.getKeyCorrectResultNative(out, capacity), -1, "");
            writes("getPosCorrectResultNative capacity " + capacity, 16,
                    out -> ime.getPosCorrectResultNative(out, capacity), -1, "");
            writesShorts("getPhoneKeyCorrectIndexNative capacity " + capacity, 8,
                    out -> ime.getPhoneKeyCorrectIndexNative(out, capacity), 0, new short[0]);
        }
        writesShorts("getPhoneKeyCorrectIndexNative past the array", 8,
                out -> ime.getPhoneKeyCorrectIndexNative(out, 9), -1, new short[0]);
        for (int[] c : new int[][] {{-1, 16}, {32, 16}, {0, 17}}) {
            writes("getPhoneKeyCorrectInfoNative " + c[0] + " capacity " + c[1], 16,
                    out -> ime.getPhoneKeyCorrectInfoNative(out, c[0], c[1]), -1, "");
        }
        writes("getPhoneKeyCorrectInfoNative 0 capacity 0", 16, out -> ime.getPhoneKeyCorrectInfoNative(out, 0, 0), 0, "");
        writes("getPhoneKeyCorrectInfoNative 0 capacity 1", 16, out -> ime.getPhoneKeyCorrectInfoNative(out, 0, 1), 0, "\0");
        writes("getPhoneKeyCorrectInfoNative 0 capacity 16", 16, out -> ime.getPhoneKeyCorrectInfoNative(out, 0, 16), 0,
                ",\u62df\u597d\0");
        // {kind, index}: no marks to show.
        for (int[] c : new int[][] {{0, 0}, {1, 0}, {0, -1}, {1, 32}}) {
            writesShorts("getCorrectInfo " + c[0] + " " + c[1], 8, out -> ime.getCorrectInfo(c[0], c[1], out), 0,
                    new short[0]);
        }

        // The other views. No float mark is set: nothing is selected.
        writes("getFloatSelectedCodeNative", 8, ime::getFloatSelectedCodeNative, 0, "\0");
        // The next syllable of the typed keys becomes a filter.
        writes("getNextDigitCandidateCodeNative", 8, ime::getNextDigitCandidateCodeNative, 1, "n\0");
        // The next letters want room for the whole alphabet and four groups.
        writes("getNextSuggestKeyPinyin into 25 letters", 25,
                out -> ime.getNextSuggestKeyPinyin("ni".toCharArray(), out, new byte[4]), -1, "");
        writes("getNextSuggestKeyPinyin with 3 groups", 26,
                out -> ime.getNextSuggestKeyPinyin("ni".toCharArray(), out, new byte[3]), -1, "");
        row("getNextSuggestKeyPinyin", () -> ime.getNextSuggestKeyPinyin("ni".toCharArray(), marked(26), new byte[4]), is(0));
        ++rows;
        ime.getNextSuggestKeyEN(marked(8));
        ime.selectHWCandidate("\u4f60".toCharArray());
        ime.updateSelectionNative(0);
        System.out.println("getNextSuggestKeyEN, selectHWCandidate, updateSelectionNative -> returned");
        writes("getHWMarkedPinyin", 16, out -> ime.getHWMarkedPinyin('\u4f60', false, out), 4, "(ni)\0");
        for (int capacity : new int[] {0, 1}) {
            char[] out = marked(8);
            row("getCommitWordPinyinNative capacity " + capacity, () -> ime.getCommitWordPinyinNative(out, capacity), is(0));
            JvmChecks.check(untouchedFrom(out, capacity), "getCommitWordPinyinNative wrote past " + capacity);
        }
        row("invalidateCommitWordPinyinNative", ime::invalidateCommitWordPinyinNative, is(0));
        // One coordinate a typed code, then a 0; an array without room takes
        // none. A key typed at (10, 20) is read back, then taken away again.
        row("handleInputNative n at (10, 20)", () -> ime.handleInputNative('n', 'n', 0, (short) 10, (short) 20),
                v -> (Integer) v >= 0);
        writesShorts("getInputTextRelativeXNative", 16, ime::getInputTextRelativeXNative, 6,
                new short[] {0, 0, 0, 0, 0, 10, 0});
        writesShorts("getInputTextRelativeYNative", 16, ime::getInputTextRelativeYNative, 6,
                new short[] {0, 0, 0, 0, 0, 20, 0});
        writesShorts("getInputTextRelativeYNative without room", 0, ime::getInputTextRelativeYNative, 0, new short[0]);
        row("handleInputNative backspace after the read", () -> ime.handleInputNative(-5, 0, 0), v -> (Integer) v >= 0);
        row("getCommittedAndChoosenInputTextNative", () -> {
            char[] out = marked(16);
            return text(out, ime.getCommittedAndChoosenInputTextNative(out)).replace("'", "");
        }, is("nihao"));
        row("getUnCommittedText", () -> {
            char[] out = marked(16);
            return text(out, ime.getUnCommittedText(out));
        }, is("nihao"));
        // Learning and deleting. A network word's pinyin is cut at '|'; with no
        // pinyin the word is a contact's name; 9999 reads the text as a cloud
        // result's index, and there is none.
        row("learnWord of a network word", () -> ime.learnWord("\u4f60\u597d", "ni|hao", 5), is(0));
        row("learnWord of a network word cut at apostrophes", () -> ime.learnWord("\u4f60\u597d", "ni'hao", 5), is(-1));
        row("learnWord of a contact's name", () -> ime.learnWord("\u4f60\u597d", "", 5), is(0));
        row("learnWord of cloud result 0", () -> ime.learnWord("", "0", 9999), is(-1));
        row("learnWord of an empty word", () -> ime.learnWord("", "", 5), is(-1));
        // Nothing is restored, and the answer says so.
        row("restoreLastWord", ime::restoreLastWord, is(false));
        for (int index : new int[] {99, -1}) row("deleteWord " + index, () -> ime.deleteWord(index), is(-1));
        row("getTextPinyin of an empty text", () -> ime.getTextPinyin(""), is(null));
        row("getTextPinyin", () -> ime.getTextPinyin("\u4f60\u597d"), is("ni'hao"));
        row("profileNameForSpeechRecognition of no name", () -> ime.profileNameForSpeechRecognition("", marked(8)), is(false));
        row("profileNameForSpeechRecognition", () -> ime.profileNameForSpeechRecognition("\u4f60\u597d", marked(8)), is(true));
        // With instant messages on, a pushed message is taken into slot 1,
        // slot 0 and both, and is then found for its key; another slot number
        // does nothing, and a message that does not read is refused.
        String message = units(properties(sys, "shell_output.properties"), "instant_msg");
        row("setParameter instant messages on", () -> ime.setParameter(26, 1), is(0));
        for (int[] c : new int[][] {{1, 0}, {0, 0}, {2, 0}, {5, 0}}) {
            row("learnInstantMsgWord slot " + c[0], () -> ime.learnInstantMsgWord(message.toCharArray(), true, c[0]),
                    is(c[1]));
        }
        row("learnInstantMsgWord of a plain text", () -> ime.learnInstantMsgWord("\u4f60".toCharArray(), true, 1), is(-1));
        row("hitInstantMsgWord", () -> ime.hitInstantMsgWord("\u4f60\u597d"), is(1));
        row("hitInstantMsgWord of another key", () -> ime.hitInstantMsgWord("\u4f60"), is(0));
        // Pictures under the pinyin of a word, found again by their id, counted,
        // listed and deleted; no pinyin is refused.
        row("learnExpressionWord", () -> ime.learnExpressionWord("\u4f60\u597d", "ni'hao", (short) 1), is(0));
        row("learnExpressionWordUser", () -> ime.learnExpressionWordUser("\u4f60\u597d", "ni'hao", (short) 2), is(0));
        row("learnExpressionWord without pinyin", () -> ime.learnExpressionWord("\u4f60", "", (short) 3), is(-1));
        row("learnSmileWordUser", () -> ime.learnSmileWordUser("ni'hao", 0x10004), is(0));
        row("learnSmileWordUser without pinyin", () -> ime.learnSmileWordUser("", 4), is(-1));
        row("isExistExpressionWord 1", () -> ime.isExistExpressionWord("ni'hao", (short) 1), is(1));
        row("isExistExpressionWord 9", () -> ime.isExistExpressionWord("ni'hao", (short) 9), is(0));
        // The count is of the pictures learnt for the system's words.
        row("getExpressionWordCount", ime::getExpressionWordCount, is(1));
        // The pictures' ids, the rest of the array cleared.
        writes("getAllExpressionIdList", 8, ime::getAllExpressionIdList, 0, "\u0001\0\0\0\0\0\0\0");
        // The picture and its pair with the word go (the pair stood in one of
        // the three pair dictionaries).
        row("deleteExpressionWord", () -> ime.deleteExpressionWord("\u4f60\u597d", "ni'hao", (short) 1), is(0));
        row("isExistExpressionWord 1 after its delete", () -> ime.isExistExpressionWord("ni'hao", (short) 1), is(0));
        row("deleteExpressionWordById 2", () -> ime.deleteExpressionWordById((short) 2), is(1));
        row("getExpressionWordCount after the deletes", ime::getExpressionWordCount, is(0));

        // User dictionaries and caches.
        ++rows;
        ime.saveUserDict();
        ime.saveUserDictOnlyTr();
        ime.loadBigramDict();
        ime.releaseBigramDict();
        System.out.println("saveUserDict, saveUserDictOnlyTr, loadBigramDict, releaseBigramDict -> returned");
        String[] saved = root.resolve("usr").toFile().list();
        JvmChecks.check(saved != null && saved.length > 0, "saveUserDict wrote the user files");
        // The pinyin caches written into a folder pass their check there; the
        // stroke cache was not written, an unknown kind writes and passes
        // nothing, and a folder that is not there takes nothing.
        String missing = root + "/none/";
        String folder = root + "/caches/";
        JvmChecks.check(new java.io.File(folder).mkdirs(), "the cache folder is made");
        row("storeSerData2File into a missing folder", () -> ime.storeSerData2File(missing, 0), is(0));
        row("storeSerData2File pinyin", () -> ime.storeSerData2File(folder, 0), is(1));
        row("storeSerData2File other kind", () -> ime.storeSerData2File(folder, 7), is(0));
        for (int[] c : new int[][] {{0, 1}, {1, 0}, {2, 0}, {7, 0}}) {
            row("isSerDataFileLegal " + c[0], () -> ime.isSerDataFileLegal(folder, c[0]), is(c[1]));
        }
        row("isSerDataFileLegal of a missing folder", () -> ime.isSerDataFileLegal(missing, 0), is(0));
        // The exchange conversions refuse no path and a file that is not there.
        String gone = missing + "words.uud";
        row("changeCmDict2UUD of no path", () -> ime.changeCmDict2UUD(""), is(false));
        row("mergeUUD2UsrDict of no path", () -> ime.mergeUUD2UsrDict(""), is(-1));
        row("changeUUDs2UsrDict of no path", () -> ime.changeUUDs2UsrDict(""), is(-1));
        row("changeUsrDict2UUD of no path", () -> ime.changeUsrDict2UUD(""), is(-1));
        row("mergeUUD2UsrDict of a missing file", () -> ime.mergeUUD2UsrDict(gone), is(-1));
        row("changeUUDs2UsrDict of a missing folder", () -> ime.changeUUDs2UsrDict(missing), is(-1));

        // Cell dictionaries. The header texts are written whole or not at all
        // (a refusal writes one 0 unit); a file that is not there is refused.
        java.util.Properties output = properties(sys, "shell_output.properties");
        String info = units(output, "qdix_info");
        byte[] qdix = sys.resolve("sample.qdix").toString().getBytes(java.nio.charset.StandardCharsets.UTF_8);
        byte[] none = sys.resolve("none.qdix").toString().getBytes(java.nio.charset.StandardCharsets.UTF_8);
        writes("getQdixInfo", info.length() + 4, out -> ime.getQdixInfo(qdix, out), 0, info);
        writes("getQdixInfo into one unit less", info.length() - 1, out -> ime.getQdixInfo(qdix, out), -1, "\0");
        writes("getQdixInfo of a missing file", info.length(), out -> ime.getQdixInfo(none, out), -1, "\0");
        writes("getQdixInfo of an empty path", 8, out -> ime.getQdixInfo(new byte[0], out), -1, "\0");
        // A build of no file: the plain build refuses it, the extension build
        // answers its builder's result.
        row("buildCellDict of no file", () -> ime.buildCellDict(new byte[0][], 0, 0, 0, "", new byte[8], false), is(-1));
        row("buildExtCellDict of no file", () -> ime.buildExtCellDict(new byte[0][], 0, 0, 0, "", new byte[8]), is(0));
        ++rows;
        ime.loadExtDict("");
        ime.releaseExtDict();
        System.out.println("loadExtDict, releaseExtDict -> returned");
        row("buildUpdateApp of empty paths", () -> ime.buildUpdateApp(new byte[1], new byte[1], new byte[1]), is(-1));
        row("decideAddressType", () -> ime.decideAddressType("x"), is(0));

        // Cloud and association. No request was prepared: the request is
        // refused, and the bridge ends the array's room with a 0 byte.
        byte[] parameter = new byte[16];
        Arrays.fill(parameter, (byte) 7);
        row("getCloudParameter", () -> ime.getCloudParameter(parameter, 4), is(-1));
        JvmChecks.check(parameter[3] == 0 && parameter[4] == 7, "getCloudParameter ends its room, and no further");
        // The reply's two results are written whole or refused; the first
        // result's environment is its mask and no buffer.
        byte[] reply = readAll(sys.resolve("cloud_reply.bin"));
        String predict = units(output, "cloud_predict");
        String env = units(output, "cloud_env_first");
        writes("cloudPredict of a damaged reply", 16, out -> ime.cloudPredict(new byte[4], 4, out), -1, "");
        writes("cloudPredict into one unit less", predict.length() - 1,
                out -> ime.cloudPredict(reply, reply.length, out), -1, "");
        writes("cloudPredict", predict.length() + 4, out -> ime.cloudPredict(reply, reply.length, out), 0, predict);
        writes("cloudPredict of more bytes than the reply", predict.length() + 4,
                out -> ime.cloudPredict(reply, reply.length + 1, out), -1, "");
        writes("getCloudQuillfenInfo 0", env.length() + 4, out -> ime.getCloudQuillfenInfo(0, out), 0, env);
        writes("getCloudQuillfenInfo 0 into one unit less", env.length() - 1, out -> ime.getCloudQuillfenInfo(0, out),
                -1, "");
        for (int index : new int[] {2, -1}) {
            writes("getCloudQuillfenInfo " + index, 16, out -> ime.getCloudQuillfenInfo(index, out), -1, "");
        }
        writes("getCloudCacheResult of no request", 16, out -> ime.getCloudCacheResult(new byte[4], 3, out), -1, "");
        // A cloud result is learnt by its index.
        row("learnWord of cloud result 0", () -> ime.learnWord("", "0", 9999), is(0));
        row("learnWord of cloud result 2", () -> ime.learnWord("", "2", 9999), is(-1));
        // The folder's single-character table holds words that begin with 你: the answer is the
        // result flags of an association page (composing, candidate words and codes, commit done).
        row("associate", () -> ime.associate("\u4f60", false), is(111));

        row("importPosCorrectUsrInfoNative", () -> ime.importPosCorrectUsrInfoNative(new short[4], 1, 2, 3, 4), is(false));
        ++rows;
        ime.setSlideInput(new int[26][2], false);
        ime.recordSlideInput();
        System.out.println("setSlideInput, recordSlideInput -> returned");
        // Key 0 is no key: nothing changes.
        row("addSlideInputPointNative of no key", () -> ime.addSlideInputPointNative(0, (short) 1, (short) 2, true, false, false),
                is(0));
        row("getHistoryInputStatis with 3 elements", () -> ime.getHistoryInputStatis(new int[3]), is(false));
        int[] counters = new int[2];
        row("getHistoryInputStatis with 2 elements", () -> ime.getHistoryInputStatis(counters), is(true));
        row("inputStatisAddWord", () -> ime.inputStatisAddWord(1, 2, 3), is(true));
        row("resetInputStatis", ime::resetInputStatis, is(true));
        row("getTotalWordLearnNum", ime::getTotalWordLearnNum, v -> (Float) v >= 0f);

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
