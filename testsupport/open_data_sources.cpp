/*
 * Runs opencc_dict and bzip2 as child processes, parses the text they leave in a temporary folder
 * and fills t_openSources from it. LoadOpenSources drives the sequence: three conversion tables
 * through LoadOpenccText, then the readings, which are gathered by character and field before
 * ParseMarkedPinyin turns them into syllables and tones. Rows that do not fit the 16-bit tables
 * are skipped, while a failed program or unreadable output ends the load with a reason. The folder
 * belongs to a local object, so it is cleaned up on each return path.
 */
#include "testsupport/open_data_sources.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testsupport/utf8_text.h"

namespace {

// Returns false so that a caller can set the reason and leave in one statement; a null error is
// allowed.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// A text of BMP characters only.
bool ToBmp(const std::string& s, std::u16string& out) {
  std::vector<u32> cps;
  if (!DecodeUtf8CodePoints(s, cps) || cps.empty()) return false;
  out.clear();
  for (u32 cp : cps) {
    // With surrogates and everything above 0xFFFF refused, one unit is one character, and the size
    // checks in LoadOpenSources count characters.
    if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(static_cast<char16_t>(cp));
  }
  return true;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find(sep, i);
    if (j == std::string::npos) j = s.size();
    // Empty parts are dropped, so "a,,b" gives two parts; a caller that counts columns sees fewer
    // when one is empty.
    if (j > i) parts.push_back(s.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  lines.clear();
  std::string line;
  char buf[8192];
  while (std::fgets(buf, sizeof(buf), f)) {
    line += buf;
    // A line longer than the buffer arrives in pieces, and only the piece that ends in a newline
    // completes it.
    if (line.empty() || line.back() != '\n') continue;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
    line.clear();
  }
  // Keeps a last line that has no newline.
  if (!line.empty()) lines.push_back(line);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// An opencc text table: key TAB values separated by spaces.
bool LoadOpenccText(const std::string& ocd2, const std::string& txt, std::vector<std::pair<std::string, std::vector<std::string>>>& out,
                    std::string* error) {
  // The program writes txt itself through -o, so no standard output file is asked for.
  if (!RunProgram({"opencc_dict", "-i", ocd2, "-o", txt, "-f", "ocd2", "-t", "text"}, "", error)) return false;
  std::vector<std::string> lines;
  if (!ReadLines(txt, lines)) return Fail(error, "cannot read " + txt);
  out.clear();
  for (const std::string& l : lines) {
    const size_t tab = l.find('\t');
    if (tab == std::string::npos) continue;
    out.push_back({l.substr(0, tab), Split(l.substr(tab + 1), ' ')});
  }
  return true;
}

struct t_tempFolder {
  std::string path;
  t_tempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vordaime_open_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    // mkdtemp fills in the X characters in place and so needs a writable, null-terminated buffer.
    // On failure the path stays empty, which LoadOpenSources and the destructor both check.
    if (mkdtemp(buf.data())) path = buf.data();
  }
  ~t_tempFolder() {
    if (path.empty()) return;
    // rmdir removes only an empty folder, so every file name LoadOpenSources uses in it must be
    // listed here.
    for (const char* f : {"st.txt", "stp.txt", "ts.txt", "readings.txt"}) (void)unlink((path + "/" + f).c_str());
    (void)rmdir(path.c_str());
  }
};

}  // namespace

bool RunProgram(const std::vector<std::string>& argv, const std::string& stdoutPath, std::string* error) {
  if (argv.empty()) return Fail(error, "no program");
  std::vector<char*> args;
  // The pointers refer to the caller's strings, which outlive the call. The array is built before
  // fork, so the child has nothing to allocate, and execvp needs the null pointer at its end.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int outFd = -1;
  if (!stdoutPath.empty()) {
    outFd = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (outFd < 0) return Fail(error, "cannot create " + stdoutPath);
  }
  const pid_t pid = fork();
  if (pid < 0) {
    if (outFd >= 0) close(outFd);
    return Fail(error, "cannot start " + argv[0]);
  }
  if (pid == 0) {
    // The copy made by dup2 does not inherit close-on-exec, so standard output survives the exec
    // while outFd itself is closed.
    if (outFd >= 0) dup2(outFd, STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0 && outFd < 0) dup2(devNull, STDOUT_FILENO);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit keeps the child from flushing stdio buffers copied
    // from the parent, and the non-zero status makes the parent report a failure.
    _exit(127);
  }
  if (outFd >= 0) close(outFd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A program ended by a signal counts as failed too, since WIFEXITED is then false.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Fail(error, argv[0] + " failed (is its package installed? scripts/setup.sh)");
  return true;
}

// Lowercase ASCII letters pass through and a marked letter is looked up in the table; anything
// else, capitals and combining marks included, gives false. The output may then hold part of a
// syllable.
bool ParseMarkedPinyin(const std::string& utf8, t_unihanReading& out) {
  // Marked vowels: the letter and the tone each stands for.
  static const struct {
    u32 cp;
    char letter;
    u16 tone;
  } marks[] = {
      {0x101, 'a', 1}, {0xE1, 'a', 2},  {0x1CE, 'a', 3}, {0xE0, 'a', 4},  {0x113, 'e', 1}, {0xE9, 'e', 2},
      {0x11B, 'e', 3}, {0xE8, 'e', 4},  {0x12B, 'i', 1}, {0xED, 'i', 2},  {0x1D0, 'i', 3}, {0xEC, 'i', 4},
      {0x14D, 'o', 1}, {0xF3, 'o', 2},  {0x1D2, 'o', 3}, {0xF2, 'o', 4},  {0x16B, 'u', 1}, {0xFA, 'u', 2},
      {0x1D4, 'u', 3}, {0xF9, 'u', 4},  {0x1D6, 'v', 1}, {0x1D8, 'v', 2}, {0x1DA, 'v', 3}, {0x1DC, 'v', 4},
      {0xFC, 'v', 0},  {0x144, 'n', 2}, {0x148, 'n', 3}, {0x1F9, 'n', 4}, {0x1E3F, 'm', 2},
  };
  std::vector<u32> cps;
  if (!DecodeUtf8CodePoints(utf8, cps) || cps.empty()) return false;
  out.syllable.clear();
  out.tone = 0;
  for (u32 cp : cps) {
    if (cp >= 'a' && cp <= 'z') {
      out.syllable.push_back(static_cast<char>(cp));
      continue;
    }
    bool known = false;
    for (const auto& m : marks) {
      if (m.cp != cp) continue;
      out.syllable.push_back(m.letter);
      // The plain ü has tone 0 and must not erase a tone already found. "lüè" becomes "lve" with
      // tone 4: ü adds v, then è adds e and sets the tone.
      if (m.tone) out.tone = m.tone;
      known = true;
      break;
    }
    if (!known) return false;
  }
  return true;
}

bool LoadOpenSources(t_openSources& out, std::string* error) {
  out = t_openSources();
  t_tempFolder tmp;
  if (tmp.path.empty()) return Fail(error, "cannot make a temporary folder");
  const std::string oc = c_szOpenccFolder;
  std::vector<std::pair<std::string, std::vector<std::string>>> rows;

  if (!LoadOpenccText(oc + "/STCharacters.ocd2", tmp.path + "/st.txt", rows, error)) return false;
  for (const auto& [key, values] : rows) {
    std::u16string k;
    if (!ToBmp(key, k) || k.size() != 1) continue;
    std::vector<u16> forms;
    for (const std::string& v : values) {
      std::u16string t;
      if (!ToBmp(v, t) || t.size() != 1) continue;
      bool seen = false;
      for (u16 f : forms) seen = seen || f == t[0];
      // Repeats are dropped but the order is kept, so the first form stays in front.
      if (!seen) forms.push_back(t[0]);
    }
    if (!forms.empty()) out.stChars[k[0]] = forms;
  }
  if (!LoadOpenccText(oc + "/STPhrases.ocd2", tmp.path + "/stp.txt", rows, error)) return false;
  for (const auto& [key, values] : rows) {
    std::u16string k, t;
    // A phrase whose first form has another number of characters is left out.
    if (values.empty() || !ToBmp(key, k) || !ToBmp(values[0], t) || k.size() != t.size()) continue;
    out.stPhrases[k] = t;
  }
  if (!LoadOpenccText(oc + "/TSCharacters.ocd2", tmp.path + "/ts.txt", rows, error)) return false;
  for (const auto& [key, values] : rows) {
    std::u16string k, s;
    if (values.empty() || !ToBmp(key, k) || !ToBmp(values[0], s) || k.size() != 1 || s.size() != 1) continue;
    // Characters that map to themselves are not stored, so a missing key can mean "unchanged".
    if (k[0] != s[0]) out.tsChars[k[0]] = s[0];
    bool itself = false;
    // Looks through all values, not just the first. A key B with the values "A B" gets the mapping
    // B to A, yet stays out of traditionalOnly because B is also among its own forms.
    for (const std::string& v : values) {
      std::u16string f;
      itself = itself || (ToBmp(v, f) && f == k);
    }
    if (!itself) out.traditionalOnly.insert(k[0]);
  }

  const std::string readings = tmp.path + "/readings.txt";
  if (!RunProgram({"bzip2", "-dc", c_szUnihanReadingsPath}, readings, error)) return false;
  std::vector<std::string> lines;
  if (!ReadLines(readings, lines)) return Fail(error, "cannot read " + readings);
  static const char* const fields[] = {"kMandarin", "kTGHZ2013", "kXHC1983", "kHanyuPinyin"};
  // Grouping by field makes the order of the readings depend on the fields array, not on the order
  // of lines in the file.
  std::map<u16, std::array<std::vector<std::string>, 4>> byField;
  for (const std::string& l : lines) {
    if (l.size() < 3 || l[0] != 'U' || l[1] != '+') continue;
    const std::vector<std::string> cols = Split(l, '\t');
    if (cols.size() != 3) continue;
    const unsigned long cp = std::strtoul(cols[0].c_str() + 2, nullptr, 16);
    if (cp > 0xFFFF) continue;
    for (int f = 0; f < 4; ++f) {
      if (cols[1] != fields[f]) continue;
      for (const std::string& value : Split(cols[2], ' ')) {
        // Some values carry a location before a colon: "123:a,b" yields the readings a and b. A
        // value without a colon is taken whole.
        const size_t colon = value.find(':');
        for (const std::string& r : Split(colon == std::string::npos ? value : value.substr(colon + 1), ','))
          byField[static_cast<u16>(cp)][f].push_back(r);
      }
    }
  }
  for (const auto& [c, perField] : byField) {
    // The entry is created before its readings are parsed, so a character whose readings are all
    // rejected keeps an empty list.
    std::vector<t_unihanReading>& list = out.tones[c];
    std::set<std::pair<std::string, u16>> seen;
    for (int f = 0; f < 4; ++f) {
      for (const std::string& r : perField[f]) {
        t_unihanReading reading;
        // Parsing must come first, since the insert uses its result. A reading already seen in an
        // earlier field is skipped and keeps its earlier place.
        if (!ParseMarkedPinyin(r, reading) || !seen.insert({reading.syllable, reading.tone}).second) continue;
        list.push_back(reading);
      }
    }
  }
  return true;
}
