package android.content;

// Stand-in for Android's Context on a desktop JVM, so that IMEInterface
// compiles and runs there; the engine never looks at the object.
public abstract class Context {
}
