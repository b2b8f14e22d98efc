import com.kest.inputmethod.engine.IMEInterface;

import java.io.File;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.lang.reflect.Field;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

// Drives libvordaime.so from a real JVM: the natives before and after
// native_setup, open with real folders and real descriptors, offsets and
// lengths into a package file written here, and release. Exits non-zero when
// any check fails.
public final class NativeBridgeTest {
    private NativeBridgeTest() {}

    // The descriptors of this process open on the file.
    private static int descriptorsOn(Path file) throws Exception {
        Path target = file.toRealPath();
        String[] names = new File("/proc/self/fd").list();
        int n = 0;
        for (String name : names == null ? new String[0] : names) {
            try {
                if (Files.readSymbolicLink(Path.of("/proc/self/fd", name)).equals(target)) ++n;
            } catch (java.io.IOException e) {
                // closed while listing
            }
        }
        return n;
    }

    // A FileDescriptor holding a descriptor number that nothing has open.
    private static FileDescriptor closedDescriptor() throws Exception {
        FileDescriptor fd = new FileDescriptor();
        Field f = FileDescriptor.class.getDeclaredField("fd");
        f.setAccessible(true);
        f.setInt(fd, 1000);
        return fd;
    }

    public static void main(String[] args) throws Exception {
        Path root = Files.createTempDirectory("vordaime_jvm");
        try {
            run(root);
        } finally {
            JvmChecks.deleteTree(root);
        }
        JvmChecks.finish("NativeBridgeTest");
    }

    private static void run(Path root) throws Exception {
        IMEInterface ime = new IMEInterface();
        Field context = IMEInterface.class.getDeclaredField("mNativeContext");
        context.setAccessible(true);

        // Without a facade every native answers its documented result.
        JvmChecks.check(context.getInt(ime) == 0, "a new object holds no facade");
        JvmChecks.check(NativeNoFacadeCheck.run(ime) == 0, "natives before native_setup");
        char[] untouched = {'u', 'u', 'u'};
        JvmChecks.check(ime.getCandidatesNative(untouched, 1, 1, 2) == -1 && untouched[0] == 'u',
              "getCandidatesNative without a facade leaves the array as it was");
        ime.release();
        ime.native_finalize();
        context.setInt(ime, 12345);
        JvmChecks.check(NativeNoFacadeCheck.run(ime) == 0, "a made-up native context names no facade");
        context.setInt(ime, 0);

        JvmChecks.check(ime.native_setup(null), "native_setup");
        int handle = context.getInt(ime);
        JvmChecks.check(handle != 0, "native_setup stores a handle");

        Path sys = Files.createDirectories(root.resolve("sys"));
        Files.write(sys.resolve("lumo_sys.bin"), "SYS".getBytes(StandardCharsets.US_ASCII));
        Path usr = root.resolve("usr");
        Path cell = root.resolve("cell");
        byte[] pkgBytes = new byte[20000];
        Path pkg = root.resolve("package.apk");
        Files.write(pkg, pkgBytes);

        FileInputStream in = new FileInputStream(pkg.toFile());
        FileDescriptor fd = in.getFD();
        FileDescriptor[] fds = new FileDescriptor[38];
        long[] offsets = new long[38];
        long[] lengths = new long[38];
        fds[7] = fd; offsets[7] = 5000; lengths[7] = 2;
        fds[20] = fd; offsets[20] = 9000; lengths[20] = 3;
        fds[8] = fd; offsets[8] = 19999; lengths[8] = 100;   // past the end: the facade refuses it
        fds[9] = fd; offsets[9] = 1L << 32; lengths[9] = 1;   // beyond 32 bits: refused, not cut
        fds[10] = fd; offsets[10] = -1; lengths[10] = 1;      // negative: refused
        fds[11] = closedDescriptor(); offsets[11] = 0; lengths[11] = 1;
        fds[12] = fd; offsets[12] = 0; lengths[12] = 0;       // no image
        int r = ime.open(usr + "/", cell + "/", sys + "/", fds, offsets, lengths);
        JvmChecks.check(r == 0, "open maps and creates folders and makes the session (got " + r + ")");
        JvmChecks.check(Files.isDirectory(usr) && Files.isDirectory(cell), "open creates the missing folders");
        JvmChecks.check(descriptorsOn(pkg) == 1 + 3, "the bridge keeps its own duplicates of the three usable records");
        in.close();

        // More descriptors than slots, and long arrays shorter than them: no overrun;
        // records without an offset or a length keep nothing.
        FileInputStream in2 = new FileInputStream(pkg.toFile());
        FileDescriptor[] many = new FileDescriptor[39];
        java.util.Arrays.fill(many, in2.getFD());
        r = ime.open(usr + "/", cell + "/", sys + "/", many, new long[3], new long[38]);
        JvmChecks.check(r == 0, "open with 39 descriptors (got " + r + ")");
        in2.close();
        JvmChecks.check(descriptorsOn(pkg) == 0, "a later open closes the duplicates it replaces");

        FileInputStream in3 = new FileInputStream(pkg.toFile());
        FileDescriptor[] one = {null, null, null, null, null, null, null, in3.getFD()};
        long[] offsetsOfOne = new long[8];
        long[] lengthsOfOne = new long[8];
        offsetsOfOne[7] = 5000;
        lengthsOfOne[7] = 2;
        JvmChecks.check(ime.open(usr + "/", cell + "/", sys + "/", one, offsetsOfOne, lengthsOfOne) == 0, "open with one image");
        in3.close();
        JvmChecks.check(descriptorsOn(pkg) == 1, "the duplicate outlives the Java stream");

        String longUser = root + "/" + "a".repeat(250);
        JvmChecks.check(ime.open(longUser, cell + "/", sys + "/") == -2, "a folder longer than the records is refused");
        JvmChecks.check(!Files.exists(Path.of(longUser)), "a refused folder is not created");
        JvmChecks.check(ime.open(usr + "/", cell + "/", null) == -2, "a null folder is refused");

        // With a facade and no session (the refused open released it), the
        // natives reach the shell's answers.
        JvmChecks.check(ime.setModeNative(0x00020002) == -1, "setModeNative without a session");
        JvmChecks.check(ime.setModeNative(0x00020002) == -1, "a mode word that failed is tried again");
        JvmChecks.check(ime.getComposingTextNative(new char[4], 5) == -1, "a capacity larger than the array is refused");
        JvmChecks.check(ime.getComposingTextNative(new char[4], 4) == -1, "getComposingTextNative without a session");
        JvmChecks.check(ime.restoreLastWord(), "restoreLastWord without a session reports 1");
        JvmChecks.check(!ime.getHistoryInputStatis(new int[3]), "getHistoryInputStatis needs exactly 2 elements");
        JvmChecks.check(!ime.getHistoryInputStatis(new int[2]), "getHistoryInputStatis without a session");
        char[] kept = {'k', 'k'};
        JvmChecks.check(ime.getCandidatesNative(kept, 1, 1, 3) == 0 && kept[0] == 'k', "an unknown candidate kind");
        JvmChecks.check(ime.getCandidatesNative(new char[2], 1, 1, 2) == -1, "a candidate array too small for the run, without a session");
        JvmChecks.check(ime.getCandidatesNative(new char[0], 1, 1, 2) == -1, "a candidate array without room for the zero unit");
        JvmChecks.check(ime.getTextPinyin("") == null, "getTextPinyin of an empty text");
        JvmChecks.check(ime.getCoreInfo(0) == 0, "getCoreInfo without a session");
        JvmChecks.check(ime.getCoreVersion() == null, "getCoreVersion without a session");
        String name = ime.getRecommendDataName();
        JvmChecks.check(name != null && name.length() == 15, "getRecommendDataName");
        JvmChecks.check(ime.getCloudParameter(new byte[4], 5) == -1, "a cloud capacity larger than the array");
        JvmChecks.check(ime.getCloudCacheResult(new byte[2], 3, new char[4]) == -1, "a cloud key longer than its array");
        JvmChecks.check(ime.buildCellDict(new byte[][] {null}, 1, 0, 0, "", new byte[8], true) == -1, "a null path row");
        JvmChecks.check(ime.buildExtCellDict(new byte[][] {new byte[300]}, 1, 0, 0, "", new byte[8]) == -1,
              "buildExtCellDict without a session");
        // More rows than a native's local references may hold: each row's reference is dropped.
        byte[][] rows = new byte[40][];
        java.util.Arrays.fill(rows, "/cells/a.qdix".getBytes(StandardCharsets.UTF_8));
        JvmChecks.check(ime.buildExtCellDict(rows, rows.length, 0, 0, "", new byte[8]) == -1, "buildExtCellDict of 40 rows");
        ime.setSlideInput(new int[3][2], true);
        JvmChecks.check(!ime.importPosCorrectUsrInfoNative(new short[4], 0, 0, 0, 0), "importPosCorrectUsrInfoNative");
        JvmChecks.check(ime.getTotalWordLearnNum() == 0f, "getTotalWordLearnNum without a session");
        JvmChecks.check(ime.storeSerData2File(sys + "/", 0) == -1, "storeSerData2File without a session");
        JvmChecks.check(ime.handleInputNative(-255, 0, 0x01020003) == -1, "a commit without a session");
        ime.loadExtDict(sys + "/");
        ime.releaseExtDict();
        ime.loadBigramDict();
        ime.releaseBigramDict();

        ime.release(false);
        JvmChecks.check(context.getInt(ime) == handle, "release(false) keeps the facade");
        ime.init();
        ime.release();
        JvmChecks.check(context.getInt(ime) == 0, "release clears the native context");
        JvmChecks.check(descriptorsOn(pkg) == 0, "release closes the duplicated descriptors");
        JvmChecks.check(NativeNoFacadeCheck.run(ime) == 0, "natives after release");
        context.setInt(ime, handle);
        JvmChecks.check(NativeNoFacadeCheck.run(ime) == 0, "a released facade's handle names nothing");
        context.setInt(ime, 0);
        ime.release();

        // native_setup twice releases the first facade; release twice is harmless.
        IMEInterface other = new IMEInterface();
        JvmChecks.check(other.native_setup(null) && other.native_setup(null), "native_setup twice");
        JvmChecks.check(other.open(usr + "/", cell + "/", sys + "/") == 0, "open on a second object");
        other.release();
        other.release();
        JvmChecks.check(context.getInt(other) == 0, "the second object holds no facade");
    }
}
