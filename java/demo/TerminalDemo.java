import com.kest.inputmethod.engine.IMEInterface;

import java.io.File;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.io.PushbackInputStream;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;

// Typing pinyin at a terminal through the engine, over the same natives an
// Android host calls:
//   TerminalDemo <system data folder> <user data folder>
// Letters type, digits 1-9 (0 for the tenth) choose from the page, space takes
// the first candidate, Backspace deletes, "-" and "=" turn the page back and
// on, Enter commits the typed text, Ctrl-D (or the end of the input) leaves,
// naming the composing text it drops; the engine's release saves the user
// data. After each key the composing text and the numbered page are printed.
// A key that does nothing here is named once for its kind ("ignored ..."), as
// is the composing text's limit of letters. From a terminal the keys are read
// one by one in raw mode (the terminal's settings are restored on exit and on
// a signal, and raw mode is set again when the demo is continued after a
// stop); otherwise standard input is read as the same keys, so a script can
// drive it.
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
    private static final int KEY_ESCAPE = 27;
    private static final int KEY_DELETE = 127;
    // The composing text's codes: the engine takes no letter past them.
    private static final int COMPOSING_LETTERS_MAX = 63;

    private final IMEInterface ime;
    private final PrintStream out;
    private final char[] run = new char[PAGE_MAX * (CANDIDATE_UNITS_MAX + 1) + 1];
    private final char[] composing = new char[512];
    private final StringBuilder committed = new StringBuilder();
    // The index of the first candidate of each page turned past, the current last.
    private final Deque<Integer> pageStarts = new ArrayDeque<>();
    private List<String> page = new ArrayList<>();
    private boolean composingEnded = true;
    // The kinds of ignored keys already named: each is named once.
    private final Set<String> named = new HashSet<>();
    private final PushbackInputStream in;
    private final boolean interactive;

    private TerminalDemo(IMEInterface ime, PrintStream out, InputStream in, boolean interactive) {
        this.ime = ime;
        this.out = out;
        this.in = new PushbackInputStream(in, 1);
        this.interactive = interactive;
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
        String system = withSlash(args[0]);
        String user = withSlash(args[1]);
        new File(user).mkdirs();
        Map<String, String> asideBefore = setAside(user);
        // Before open, which makes a missing folder.
        boolean systemFolderFound = new File(system).isDirectory();
        int opened = ime.open(user, user + "cell/", system);
        if (opened != 0) fail("the data folders could not be opened: open answered " + opened);
        int mode = ime.setModeNative(MODE_PINYIN_26KEY);
        if (mode != 0 && !systemFolderFound) {
            fail(args[0] + " is not a folder: open answered 0, but choosing pinyin input answered " + mode);
        }
        if (mode != 0) {
            // open accepts a folder without the engine's files; the mode then has no dictionary.
            fail(args[0] + " holds no engine data: open answered 0, but choosing pinyin input answered " + mode
                 + " (make the folder with tools/make_sample_data " + args[0] + ")");
        }
        // One engine page a screen page: the digits then reach all of it.
        ime.setParameter(SETTING_PAGE_SIZE, PAGE_MAX);
        // The word pairs the whole sentence is scored with, as a host turns them on.
        ime.setParameter(SETTING_WORD_PAIRS, 1);
        // A user file that failed its checks is kept aside and its dictionary starts empty.
        for (Map.Entry<String, String> bad : setAside(user).entrySet()) {
            if (bad.getValue().equals(asideBefore.get(bad.getKey()))) continue;
            String file = bad.getKey().substring(0, bad.getKey().length() - BAD_SUFFIX.length());
            out.println("user file " + file + " failed its checks: kept aside as " + bad.getKey()
                        + ", and what it held is not loaded");
        }

        Terminal terminal = Terminal.rawIfInteractive();
        try {
            TerminalDemo demo = new TerminalDemo(ime, out, System.in, terminal.interactive());
            out.println(terminal.interactive()
                    ? "letters type, 1-9 and 0 choose, space takes the first, Backspace deletes, - and = page,"
                      + " Enter commits the typed text, Ctrl-D leaves"
                    : "reading keys from standard input");
            demo.show();
            demo.loop();
        } finally {
            terminal.restore();
        }
        // The release saves every user file.
        ime.release();
        out.println("saved");
    }

    private static final String BAD_SUFFIX = ".bad";

    // The files of the user folder kept aside, with what tells one from its
    // successor under the same name (an older copy can be replaced).
    private static Map<String, String> setAside(String folder) {
        Map<String, String> found = new TreeMap<>();
        File[] files = new File(folder).listFiles();
        if (files == null) return found;
        for (File f : files) {
            if (!f.getName().endsWith(BAD_SUFFIX)) continue;
            try {
                BasicFileAttributes a = Files.readAttributes(f.toPath(), BasicFileAttributes.class);
                Object key = a.fileKey();  // device and inode where the system has them
                found.put(f.getName(), (key != null ? key.toString() : "") + "/" + a.lastModifiedTime() + "/" + a.size());
            } catch (IOException e) {
                found.put(f.getName(), "");
            }
        }
        return found;
    }

    private static String withSlash(String folder) {
        return folder.endsWith("/") ? folder : folder + "/";
    }

    private static void fail(String why) {
        System.err.println("TerminalDemo: " + why);
        System.exit(1);
    }

    private void loop() throws IOException {
        for (int b = in.read(); b >= 0 && b != KEY_CTRL_D; b = in.read()) {
            // A script's line ends are not keys; Enter there is written "\r".
            if (!interactive && b == '\n') continue;
            if (key(b)) show();
        }
        if (!composingEnded && !composingText().isEmpty()) {
            out.println("dropped " + composingText() + ": leaving does not commit the composing text");
        }
        out.println("committed: " + committed);
    }

    // True when the key did something worth showing.
    private boolean key(int b) throws IOException {
        if (b >= 'a' && b <= 'z' || b == '\'') {
            if (ime.isComposingFullNative() == 1) {
                return ignored("limit", (char) b, "the composing text holds at most " + COMPOSING_LETTERS_MAX + " letters");
            }
            if (composingEnded) startComposing();
            ime.handleInputNative(b, b, 0);
            resetPages();
            out.println("key " + (char) b);
            return true;
        }
        if (b == KEY_BACKSPACE || b == KEY_DELETE) {
            if (composingEnded) return ignored("backspace", "Backspace", "nothing is being composed");
            ime.handleInputNative(CMD_BACKSPACE, 0, 0);
            resetPages();
            out.println("key Backspace");
            // The last letter deleted: nothing is composed any more.
            if (ime.getInputTextNative(composing) <= 0) composingEnded = true;
            return true;
        }
        if (b >= '0' && b <= '9' || b == ' ') {
            int onPage = b == ' ' ? 0 : b == '0' ? 9 : b - '1';
            String name = b == ' ' ? "space" : String.valueOf((char) b);
            if (onPage >= page.size()) {
                return ignored("digit", name, page.isEmpty() ? "there is no page to choose from"
                               : "the page has " + page.size() + " candidate" + (page.size() == 1 ? "" : "s"));
            }
            out.println("key " + name);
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
        if (b == '\r' || b == '\n') {
            if (composingEnded) return false;
            out.println("key Enter");
            commit(COMMIT_KIND_TYPED);
            return true;
        }
        if (b == '-' || b == '=') return false;  // no page to turn to
        if (b >= 'A' && b <= 'Z') return ignored("upper", (char) b, "upper-case letters do not type pinyin");
        if (b == KEY_ESCAPE) {
            skipEscapeSequence();
            return ignored("escape", "an arrow or function key", "the composing text has no cursor here");
        }
        if (b < 0x20) {
            return ignored("control", "Ctrl-" + (char) ('@' + b),
                           "control keys other than Backspace, Enter and Ctrl-D do nothing here");
        }
        if (b >= 0x80) {
            return ignored("text", readUtf8(b), "text outside ASCII is not typed here");
        }
        return ignored("symbol", (char) b, "punctuation and symbols do not type here");
    }

    // Names a key that does nothing, once for its kind; false: nothing to show.
    private boolean ignored(String kind, Object key, String why) {
        if (named.add(kind)) out.println("ignored " + key + ": " + why + " (said once)");
        return false;
    }

    // An escape sequence's bytes after ESC: "[" or "O", parameters, one final
    // byte. A lone Escape at a terminal has nothing after it yet.
    private void skipEscapeSequence() throws IOException {
        if (interactive && in.available() == 0) return;
        int b = in.read();
        if (b != '[' && b != 'O') {
            if (b >= 0) in.unread(b);
            return;
        }
        do {
            b = in.read();
        } while (b >= 0x20 && b < 0x40 && (!interactive || in.available() > 0));
    }

    // The character whose UTF-8 encoding starts with the byte lead, read whole
    // (a broken sequence stops at its first byte that does not continue it).
    private String readUtf8(int lead) throws IOException {
        int more = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
        byte[] bytes = new byte[1 + more];
        bytes[0] = (byte) lead;
        int n = 1;
        while (n < bytes.length) {
            int b = in.read();
            if (b < 0x80 || b >= 0xc0) {
                if (b >= 0) in.unread(b);
                break;
            }
            bytes[n++] = (byte) b;
        }
        return new String(bytes, 0, n, StandardCharsets.UTF_8);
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
            if (!t.raw()) {
                t.restore();
                return t;
            }
            // After a stop (Ctrl-Z) the shell hands the terminal back in its
            // own mode; on the continue the keys must come one by one again.
            onContinue(t::raw);
            return t;
        }

        synchronized boolean raw() {
            if (saved == null || restored) return false;
            return stty("-icanon", "-echo", "min", "1", "time", "0") != null;
        }

        synchronized void restore() {
            if (saved == null || restored) return;
            restored = true;
            stty(saved);
        }

        // Runs the action on each SIGCONT. The JDK's signal class sits in the
        // jdk.unsupported module, reached by reflection so that the demo still
        // builds and runs (without this) on a JDK that lacks it.
        private static void onContinue(Runnable action) {
            try {
                Class<?> signal = Class.forName("sun.misc.Signal");
                Class<?> handler = Class.forName("sun.misc.SignalHandler");
                Object h = Proxy.newProxyInstance(handler.getClassLoader(), new Class<?>[] {handler}, (proxy, m, a) -> {
                    if (m.getDeclaringClass() == Object.class) {
                        return m.getName().equals("equals") ? proxy == a[0]
                               : m.getName().equals("hashCode") ? System.identityHashCode(proxy) : "continue handler";
                    }
                    action.run();
                    return null;
                });
                Method handle = signal.getMethod("handle", signal, handler);
                handle.invoke(null, signal.getConstructor(String.class).newInstance("CONT"), h);
            } catch (ReflectiveOperationException | RuntimeException e) {
                System.err.println("TerminalDemo: raw mode will not come back after a stop (" + e + ")");
            }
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
