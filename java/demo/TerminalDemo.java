import com.kest.inputmethod.engine.IMEInterface;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.List;

// Typing pinyin at a terminal through the engine, over the same natives an
// Android host calls:
//   TerminalDemo <system data folder> <user data folder>
// Letters type, digits 1-9 (0 for the tenth) choose from the page, space takes
// the first candidate, Backspace deletes, "-" and "=" turn the page back and
// on, Enter commits the typed text, Ctrl-D (or the end of the input) saves
// the user data and leaves. After each key the composing text and the
// numbered page are printed. From a terminal the keys are read one by one in
// raw mode (the terminal's settings are restored on exit and on a signal);
// otherwise standard input is read as the same keys, so a script can drive it.
public final class TerminalDemo {
    private static final int MODE_PINYIN_26KEY = 2 | (2 << 16);  // pinyin input, 26-key keyboard
    private static final int CAND_WORDS = 2;
    private static final int CMD_COMMIT = -255;
    private static final int CMD_PAGE_UP = -223;
    private static final int CMD_PAGE_DOWN = -222;
    private static final int CMD_BACKSPACE = -5;
    private static final int COMMIT_KIND_CANDIDATE = 1 << 16;  // kind 1: the candidate of the index
    private static final int COMMIT_KIND_TYPED = 0;            // kind 0: the typed text, as Enter
    private static final int PAGE_MAX = 10;
    private static final int SETTING_PAGE_SIZE = 11;
    private static final int SETTING_WORD_PAIRS = 18;
    private static final int CANDIDATE_UNITS_MAX = 32;

    private static final int KEY_CTRL_D = 4;
    private static final int KEY_BACKSPACE = 8;
    private static final int KEY_DELETE = 127;

    private final IMEInterface ime;
    private final PrintStream out;
    private final char[] run = new char[PAGE_MAX * (CANDIDATE_UNITS_MAX + 1) + 1];
    private final char[] composing = new char[512];
    private final StringBuilder committed = new StringBuilder();
    // The index of the first candidate of each page turned past, the current last.
    private final Deque<Integer> pageStarts = new ArrayDeque<>();
    private List<String> page = new ArrayList<>();
    private boolean composingEnded = true;

    private TerminalDemo(IMEInterface ime, PrintStream out) {
        this.ime = ime;
        this.out = out;
        pageStarts.push(0);
    }

    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, StandardCharsets.UTF_8);
        if (args.length != 2) {
            System.err.println("usage: TerminalDemo <system data folder> <user data folder>");
            System.exit(2);
        }
        IMEInterface ime = new IMEInterface();
        if (!ime.native_setup(null)) fail("the engine could not be set up");
        String user = withSlash(args[1]);
        new java.io.File(user).mkdirs();
        int opened = ime.open(user, user + "cell/", withSlash(args[0]));
        if (opened != 0) fail("the data folders could not be opened (" + opened + ")");
        if (ime.setModeNative(MODE_PINYIN_26KEY) != 0) fail("pinyin input could not be chosen");
        // One engine page a screen page: the digits then reach all of it.
        ime.setParameter(SETTING_PAGE_SIZE, PAGE_MAX);
        // The word pairs the whole sentence is scored with, as a host turns them on.
        ime.setParameter(SETTING_WORD_PAIRS, 1);

        Terminal terminal = Terminal.rawIfInteractive();
        try {
            TerminalDemo demo = new TerminalDemo(ime, out);
            out.println(terminal.interactive()
                    ? "letters type, 1-9 and 0 choose, space takes the first, Backspace deletes, - and = page,"
                      + " Enter commits the typed text, Ctrl-D saves and leaves"
                    : "reading keys from standard input");
            demo.show();
            demo.loop(System.in, terminal.interactive());
        } finally {
            terminal.restore();
        }
        ime.saveUserDict();
        ime.release();
        out.println("saved");
    }

    private static String withSlash(String folder) {
        return folder.endsWith("/") ? folder : folder + "/";
    }

    private static void fail(String why) {
        System.err.println("TerminalDemo: " + why);
        System.exit(1);
    }

    private void loop(InputStream in, boolean interactive) throws IOException {
        for (int b = in.read(); b >= 0 && b != KEY_CTRL_D; b = in.read()) {
            // A script's line ends are not keys; Enter there is written "\r".
            if (!interactive && b == '\n') continue;
            if (key(b)) show();
        }
        out.println("committed: " + committed);
    }

    // True when the key did something worth showing.
    private boolean key(int b) {
        if (b >= 'a' && b <= 'z' || b == '\'') {
            if (composingEnded) startComposing();
            ime.handleInputNative(b, b, 0);
            resetPages();
            out.println("key " + (char) b);
            return true;
        }
        if (b == KEY_BACKSPACE || b == KEY_DELETE) {
            if (composingEnded) return false;
            ime.handleInputNative(CMD_BACKSPACE, 0, 0);
            resetPages();
            out.println("key Backspace");
            return true;
        }
        if (b >= '0' && b <= '9' || b == ' ') {
            int onPage = b == ' ' ? 0 : b == '0' ? 9 : b - '1';
            if (onPage >= page.size()) return false;
            out.println("key " + (b == ' ' ? "space" : String.valueOf((char) b)));
            commit(COMMIT_KIND_CANDIDATE | (pageStarts.peek() + onPage));
            return true;
        }
        if (b == '=' && !page.isEmpty()) {
            int start = pageStarts.peek() + page.size();
            List<String> before = page;
            out.println("key =");
            // At the last page the turn leaves the page as it was.
            if (ime.handleInputNative(CMD_PAGE_DOWN, 0, 0) >= 0 && readPage() > 0 && !page.equals(before)) {
                pageStarts.push(start);
            }
            return true;
        }
        if (b == '-' && pageStarts.size() > 1) {
            out.println("key -");
            if (ime.handleInputNative(CMD_PAGE_UP, 0, 0) >= 0) pageStarts.pop();
            return true;
        }
        if ((b == '\r' || b == '\n') && !composingEnded) {
            out.println("key Enter");
            commit(COMMIT_KIND_TYPED);
            return true;
        }
        return false;
    }

    private void startComposing() {
        composingEnded = false;
    }

    private void resetPages() {
        pageStarts.clear();
        pageStarts.push(0);
    }

    private void commit(int packed) {
        ime.handleInputNative(CMD_COMMIT, 0, packed);
        resetPages();
        // All typed codes consumed: the composing text is the text to commit.
        if (ime.getUnCommittedLengthNative() <= 0) {
            String text = composingText();
            committed.append(text);
            out.println("commit " + text);
            composingEnded = true;
        }
    }

    private String composingText() {
        int n = ime.getComposingTextNative(composing, composing.length);
        return n > 0 && n <= composing.length ? new String(composing, 0, n) : "";
    }

    // The candidates of the page: a count then that many units each.
    private int readPage() {
        page = new ArrayList<>();
        int count = ime.getCandidatesNative(run, CANDIDATE_UNITS_MAX, PAGE_MAX, CAND_WORDS);
        for (int i = 0; i < run.length && run[i] != 0 && page.size() < Math.max(count, 0);) {
            int n = run[i];
            if (i + 1 + n > run.length) break;
            page.add(new String(run, i + 1, n));
            i += n + 1;
        }
        return page.size();
    }

    private void show() {
        readPage();
        StringBuilder line = new StringBuilder("composing: ").append(composingEnded ? "" : composingText());
        out.println(line);
        StringBuilder cands = new StringBuilder("candidates:");
        for (int i = 0; i < page.size(); ++i) cands.append(' ').append((i + 1) % 10).append('.').append(page.get(i));
        out.println(cands);
    }

    // The terminal in raw mode: keys arrive one by one, without echo. stty is
    // run with an argument vector on the terminal that is standard input.
    private static final class Terminal {
        private final String saved;  // null when standard input is no terminal
        private boolean restored;

        private Terminal(String saved) {
            this.saved = saved;
        }

        boolean interactive() {
            return saved != null;
        }

        static Terminal rawIfInteractive() {
            if (System.console() == null) return new Terminal(null);
            String saved = stty("-g");
            if (saved == null || saved.isEmpty()) return new Terminal(null);
            Terminal t = new Terminal(saved.trim());
            // A signal that ends the JVM (Ctrl-C, a hang-up, a kill) runs the hooks.
            Runtime.getRuntime().addShutdownHook(new Thread(t::restore));
            if (stty("-icanon", "-echo", "min", "1", "time", "0") == null) t.restore();
            return t;
        }

        synchronized void restore() {
            if (saved == null || restored) return;
            restored = true;
            stty(saved);
        }

        // stty's output, or null when it failed.
        private static String stty(String... args) {
            List<String> command = new ArrayList<>();
            command.add("stty");
            for (String a : args) command.add(a);
            try {
                Process p = new ProcessBuilder(command).redirectInput(ProcessBuilder.Redirect.INHERIT)
                        .redirectError(ProcessBuilder.Redirect.INHERIT).start();
                String text = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
                return p.waitFor() == 0 ? text : null;
            } catch (IOException e) {
                return null;
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return null;
            }
        }
    }
}
