#!/usr/bin/env python3
"""The terminal demo at a terminal (a pseudo-terminal): keys one by one in raw
mode, raw mode set again when it is continued after a stop even though the
terminal was put back in line mode meanwhile (as a shell does on Ctrl-Z), and
the terminal's settings restored at the end.

  run_demo_terminal_test.py <java> <classpath> <library folder> <data folder> <work folder> [<preload>]
"""
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import termios
import time
import fcntl


def fail(why, seen=""):
    sys.exit("demo at a terminal: " + why + ("\n-- what it printed:\n" + seen if seen else ""))


def main():
    java, classpath, libdir, data, work = sys.argv[1:6]
    preload = sys.argv[6] if len(sys.argv) > 6 else ""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ)
    if preload:
        env["LD_PRELOAD"] = preload
        env["ASAN_OPTIONS"] = "handle_segv=0:detect_leaks=0:abort_on_error=0:suppressions=" + \
            os.path.join(os.path.dirname(os.path.abspath(__file__)), "jvm_asan.supp")

    master, slave = pty.openpty()
    line_mode = termios.tcgetattr(slave)

    def controlling_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    demo = subprocess.Popen(
        [java, "-Xcheck:jni", "-Djava.library.path=" + libdir, "-cp", classpath, "TerminalDemo", data,
         os.path.join(work, "user")],
        stdin=slave, stdout=slave, stderr=slave, env=env, preexec_fn=controlling_terminal)
    os.close(slave)
    seen = ""

    def read_until(text, seconds=60):
        nonlocal seen
        end = time.monotonic() + seconds
        while text not in seen:
            left = end - time.monotonic()
            if left <= 0 or demo.poll() is not None and not select.select([master], [], [], 0)[0]:
                fail("no \"%s\"" % text, seen)
            if select.select([master], [], [], min(left, 0.5))[0]:
                try:
                    seen += os.read(master, 4096).decode("utf-8", "replace").replace("\r", "")
                except OSError:
                    fail("the terminal closed before \"%s\"" % text, seen)

    def raw_mode(seconds=20):
        # The demo's stty runs on the terminal: wait for its settings.
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            lflag = termios.tcgetattr(master)[3]
            if not lflag & termios.ICANON and not lflag & termios.ECHO:
                return True
            time.sleep(0.1)
        return False

    try:
        read_until("candidates:")
        if not raw_mode():
            fail("the terminal is not in raw mode", seen)
        os.write(master, b"n")
        read_until("key n")

        # A stop, the terminal back in line mode, a continue.
        demo.send_signal(signal.SIGSTOP)
        while open("/proc/%d/stat" % demo.pid).read().split(") ")[1][0] != "T":
            time.sleep(0.05)
        termios.tcsetattr(master, termios.TCSANOW, line_mode)
        demo.send_signal(signal.SIGCONT)
        if not raw_mode():
            fail("raw mode did not come back after the continue", seen)
        # One key without a line end reaches the demo.
        os.write(master, b"i")
        read_until("composing: ni")
        os.write(master, b"\x04")
        read_until("saved")
        if demo.wait(60) != 0:
            fail("the demo exited with %d" % demo.returncode, seen)
        if "WARNING in native method" in seen or "FATAL ERROR in native method" in seen:
            fail("-Xcheck:jni reported a misuse of JNI", seen)
        if not termios.tcgetattr(master)[3] & termios.ICANON:
            fail("the terminal's line mode was not restored at the end", seen)
    finally:
        if demo.poll() is None:
            demo.kill()
            demo.wait()
    print(seen)


if __name__ == "__main__":
    main()
