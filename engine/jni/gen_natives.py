#!/usr/bin/env python3
"""Turns natives.list into the Java declarations and the C++ side of the natives.

  gen_natives.py LIST cpp BODIES_H TABLE_INC
      BODIES_H: the prototypes of the hand-written bodies (natives.cpp defines
      them; a body whose types disagree with the signature fails to link).
      TABLE_INC: the wrappers that check the native context and answer the
      no-facade result, and the registration table.
  gen_natives.py LIST java TEMPLATE OUT [--omit NAME(SIG)]
      The Java class from TEMPLATE, whose line holding @NATIVES@ is replaced by
      the declarations; --omit leaves one native out (a class that cannot
      register, for the registration-failure test).
  gen_natives.py LIST nofacade-check OUT
      A Java test class that calls every native on an object without facade
      and compares each answer with the list.
"""

import re
import sys

NO_FACADE = {"-1", "0", "false", "null", "0.0", "255", "-", "raw"}

JAVA_NAMES = {
    "Z": "boolean", "B": "byte", "C": "char", "S": "short", "I": "int",
    "J": "long", "F": "float", "D": "double", "V": "void",
}
CPP_NAMES = {
    "Z": "jboolean", "B": "jbyte", "C": "jchar", "S": "jshort", "I": "jint",
    "J": "jlong", "F": "jfloat", "D": "jdouble", "V": "void",
}
JAVA_CLASSES = {
    "java/lang/String": "String",
    "java/io/FileDescriptor": "java.io.FileDescriptor",
    "android/content/Context": "android.content.Context",
}


class Native:
    def __init__(self, cname, no_facade, jname, sig, params, line):
        self.cname, self.no_facade, self.jname, self.sig = cname, no_facade, jname, sig
        args, ret = split_signature(sig, line)
        self.args, self.ret = args, ret
        if params and len(params) != len(args):
            fail(line, "%d parameter names for %d parameters" % (len(params), len(args)))
        self.params = params or ["p%d" % i for i in range(len(args))]


def fail(line, msg):
    sys.exit("natives.list:%d: %s" % (line, msg))


def split_signature(sig, line):
    m = re.fullmatch(r"\(([^)]*)\)(.+)", sig)
    if not m:
        fail(line, "bad signature " + sig)
    types, pos, body = [], 0, m.group(1)
    while pos < len(body):
        t, pos = one_type(body, pos, line)
        types.append(t)
    ret, end = one_type(m.group(2), 0, line)
    if end != len(m.group(2)):
        fail(line, "bad result type in " + sig)
    return types, ret


def one_type(s, pos, line):
    start = pos
    while pos < len(s) and s[pos] == "[":
        pos += 1
    if pos >= len(s):
        fail(line, "bad type in " + s)
    if s[pos] == "L":
        end = s.find(";", pos)
        if end < 0:
            fail(line, "bad class type in " + s)
        return s[start:end + 1], end + 1
    if s[pos] not in JAVA_NAMES:
        fail(line, "bad type letter in " + s)
    return s[start:pos + 1], pos + 1


def java_type(t):
    dims = len(t) - len(t.lstrip("["))
    base = t[dims:]
    if base.startswith("L"):
        name = JAVA_CLASSES.get(base[1:-1])
        if name is None:
            sys.exit("no Java name for " + base)
    else:
        name = JAVA_NAMES[base]
    return name + "[]" * dims


def cpp_type(t):
    if t.startswith("["):
        if len(t) == 2 and t[1] in "ZBCSIJFD":
            return CPP_NAMES[t[1]] + "Array"
        return "jobjectArray"
    if t == "Ljava/lang/String;":
        return "jstring"
    if t.startswith("L"):
        return "jobject"
    return CPP_NAMES[t]


def read_list(path):
    natives, seen = [], set()
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            text = raw.split("#", 1)[0].split()
            if not text:
                continue
            if len(text) < 3:
                fail(n, "expected: c++ name, no-facade result, name and signature")
            cname, no_facade, named = text[0], text[1], text[2]
            if no_facade not in NO_FACADE:
                fail(n, "unknown no-facade result " + no_facade)
            m = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)(\(.*)", named)
            if not m:
                fail(n, "bad name and signature " + named)
            nat = Native(cname, no_facade, m.group(1), m.group(2), text[3:], n)
            if cname in seen or (nat.jname + nat.sig) in seen:
                fail(n, "duplicate " + cname + " or " + named)
            seen.update([cname, nat.jname + nat.sig])
            if nat.ret == "V" and no_facade not in ("-", "raw"):
                fail(n, "a void native answers nothing without a facade: use -")
            if nat.ret != "V" and no_facade == "-":
                fail(n, "a native with a result needs its no-facade result")
            natives.append(nat)
    return natives


def cpp_no_facade(nat):
    return {
        "false": "JNI_FALSE", "null": "nullptr", "0.0": "0.0f",
        "255": "static_cast<jboolean>(255)",
    }.get(nat.no_facade, nat.no_facade)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def gen_cpp(natives, bodies_path, table_path):
    head = "// Generated by engine/jni/gen_natives.py from engine/jni/natives.list. Do not edit.\n"
    decl = [head, "#pragma once\n\n#include <jni.h>\n\nnamespace kest { class IME; }\n\n",
            "namespace vordaime_jni {\n\n"]
    table = [head, "// Included once, by native_bridge.cpp, after UseFacade is declared.\n\n",
             "namespace {\n\n"]
    for nat in natives:
        ret = cpp_type(nat.ret)
        typed = ["%s %s" % (cpp_type(t), p) for t, p in zip(nat.args, nat.params)]
        names = list(nat.params)
        lead = ["JNIEnv* env", "jobject thiz"]
        body_params = lead + ([] if nat.no_facade == "raw" else ["kest::IME& ime"]) + typed
        decl.append("// %s%s\n%s Body_%s(%s);\n" % (nat.jname, nat.sig, ret, nat.cname, ", ".join(body_params)))
        table.append("%s JNICALL Native_%s(%s) {\n" % (ret, nat.cname, ", ".join(lead + typed)))
        if nat.no_facade == "raw":
            call_args = ["env", "thiz"] + names
        else:
            # The use keeps the facade alive against a release on another thread.
            table.append("  const t_facadeUse use = UseFacade(env, thiz);\n")
            table.append("  kest::IME* ime = use.get();\n")
            if nat.ret == "V":
                table.append("  if (!ime) return;\n")
            else:
                table.append("  if (!ime) return %s;\n" % cpp_no_facade(nat))
            call_args = ["env", "thiz", "*ime"] + names
        table.append("  %sBody_%s(%s);\n}\n\n" % ("" if nat.ret == "V" else "return ", nat.cname, ", ".join(call_args)))
    decl.append("\n}  // namespace vordaime_jni\n")
    table.append("const JNINativeMethod kNativeMethods[] = {\n")
    for nat in natives:
        table.append('    {const_cast<char*>("%s"), const_cast<char*>("%s"), reinterpret_cast<void*>(&Native_%s)},\n'
                     % (nat.jname, nat.sig, nat.cname))
    table.append("};\n\nconstexpr jint kNativeMethodCount = %d;\n\n}  // namespace\n" % len(natives))
    write(bodies_path, "".join(decl))
    write(table_path, "".join(table))


def java_declaration(nat):
    params = ", ".join("%s %s" % (java_type(t), p) for t, p in zip(nat.args, nat.params))
    return "    public native %s %s(%s);\n" % (java_type(nat.ret), nat.jname, params)


def gen_java(natives, template, out, omit):
    if omit and omit not in [n.jname + n.sig for n in natives]:
        sys.exit("--omit names no native of the list: " + omit)
    decls = "".join(java_declaration(n) for n in natives if n.jname + n.sig != omit)
    with open(template, encoding="utf-8") as f:
        lines = f.readlines()
    marked = [i for i, l in enumerate(lines) if "@NATIVES@" in l]
    if len(marked) != 1:
        sys.exit(template + ": needs exactly one line with @NATIVES@")
    lines[marked[0]] = decls
    write(out, "".join(lines))


def java_default(t):
    if t.startswith("[") or t.startswith("L"):
        return "null"
    return {"Z": "false", "C": "(char) 0", "S": "(short) 0", "B": "(byte) 0",
            "I": "0", "J": "0L", "F": "0f", "D": "0.0"}[t]


def gen_nofacade_check(natives, out):
    lines = [
        "// Generated by engine/jni/gen_natives.py from engine/jni/natives.list. Do not edit.\n",
        "import com.kest.inputmethod.engine.IMEInterface;\n\n",
        "// Calls every native on an object that holds no facade; each must answer\n",
        "// what natives.list says, without reading its (null) arguments.\n",
        "final class NativeNoFacadeCheck {\n",
        "    private NativeNoFacadeCheck() {}\n\n",
        "    // The number of natives that answered otherwise; each is printed.\n",
        "    static int run(IMEInterface ime) {\n",
        "        int failures = 0;\n",
    ]
    expect = {"-1": "== -1", "0": "== 0", "false": "== false", "255": "== true",
              "null": "== null", "0.0": "== 0.0f"}
    for nat in natives:
        if nat.no_facade == "raw":
            continue
        call = "ime.%s(%s)" % (nat.jname, ", ".join(java_default(t) for t in nat.args))
        if nat.ret == "V":
            lines.append("        %s;\n" % call)
            continue
        lines.append("        if (!(%s %s)) {\n" % (call, expect[nat.no_facade]))
        lines.append('            System.err.println("FAIL without facade: %s%s");\n' % (nat.jname, nat.sig))
        lines.append("            ++failures;\n        }\n")
    lines.append("        return failures;\n    }\n}\n")
    write(out, "".join(lines))


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    natives = read_list(argv[1])
    mode = argv[2]
    if mode == "cpp" and len(argv) == 5:
        gen_cpp(natives, argv[3], argv[4])
    elif mode == "java" and len(argv) in (5, 7):
        omit = argv[6] if len(argv) == 7 and argv[5] == "--omit" else None
        if len(argv) == 7 and omit is None:
            sys.exit(__doc__)
        gen_java(natives, argv[3], argv[4], omit)
    elif mode == "nofacade-check" and len(argv) == 4:
        gen_nofacade_check(natives, argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
