// Loads libvordaime.so through an IMEInterface class that lacks one of the
// natives the library registers: the load must fail with UnsatisfiedLinkError
// (the library's log line on stderr is checked by the test's runner).
public final class RegistrationFailureTest {
    private RegistrationFailureTest() {}

    public static void main(String[] args) {
        try {
            Class.forName("com.kest.inputmethod.engine.IMEInterface");
        } catch (UnsatisfiedLinkError e) {
            System.out.println("load refused as expected: " + e.getMessage());
            return;
        } catch (Throwable t) {
            System.err.println("FAIL: the load failed otherwise: " + t);
            System.exit(1);
        }
        System.err.println("FAIL: the library loaded although a native is missing");
        System.exit(1);
    }
}
