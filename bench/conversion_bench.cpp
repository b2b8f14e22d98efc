// Typing over the sample data through the input session the natives drive,
// as a keyboard does: each key is one Compose, which converts the input so
// far and renders its first page (every fifth key is followed by a
// backspace and the same key again), and after each key the next page is
// turned to. The counters give the median and 99th percentile of one key
// (conversion and page) and of one page alone (the next page gathered), in
// microseconds, and the memory after the run: the resident memory of the
// whole process, of the session alone (what opening and typing added to the
// process as it was before the open: its libraries and the benchmark's own
// pages are left out) and the peak; the general heap in use that opening
// and typing added; and what the engine holds by kind: the trunks of its
// arenas and the most of them in use at once, its writable blocks (the user
// dictionaries' memory), copies of data-file images, and the resident pages
// of the data files it reads. What the data add to the process, the figure
// the engine's memory budget is stated in, is data_adds_MiB: the resident
// pages of the data files plus heap_resident_MiB, the anonymous memory
// (the heap and mappings of no file) resident after the typing beyond what
// was before the open; unlike session_resident_MiB it leaves out the pages
// of the program's code the typing ran, and unlike session_heap_MiB it
// leaves out memory allocated but never touched. The same figures by name
// (each block, each data file) go to the standard error after the table. A second benchmark
// opens the session as the natives do (the pinyin board and the word pairs
// switched on, the cached indexes of the folder read) and gives the median
// and 99th percentile of one open in milliseconds, no other session open
// meanwhile, beside the process's first open (the later ones find the
// images the engine keeps between sessions already verified); a third opens
// it over the folder without its cached index files, as on the first start
// after an install, when the indexes are built from the dictionary: its
// first open is timed in a run of this program of its own (in this one the
// engine keeps the indexes it has), its later opens here.
// The data come from build/data when it holds the sample files
// (tools/make_sample_data), else they are built in memory. The typed lines
// are the first 1,500 held-out lines of the corpus counts when
// build/corpus/counts/heldout.tsv is there (scripts/fetch_corpus.py), else a
// few lines of the sample text. Run it from the source folder, pinned to one
// CPU (taskset -c 2 build/release/bench/conversion_bench) for steady figures.
// With VD_CONVERSION_BENCH_TRAINING set it types the 1,500 held-out lines
// after those instead: the instrumented build that makes the release build's
// typing profile runs it so (scripts/release_build.sh), and the figures of
// the release build then come from lines its profile never saw.
// With VD_CONVERSION_BENCH_PAGES_READ set the data files leave the page
// cache before the open and are read without read-ahead, so that their
// resident pages after the typing are the pages it read; the kernel maps up
// to 64 KiB of already cached pages around a page a reader first touches,
// which the plain run counts too. The times of such a run include reading
// the files from the disk.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/served_sample.h"
#include "runtime/data_file_slots.h"
#include "runtime/heap.h"
#include "runtime/mem_sharable.h"
#include "testsupport/small_data_session.h"

namespace {

double ResidentMiB();
double HeapMiB();
void ReadDataFilesCold();
// Set to count the data-file pages the typing reads (ReadDataFilesCold);
// the times of such a run include reading the files from the disk.
constexpr const char* c_szPagesRead = "VD_CONVERSION_BENCH_PAGES_READ";
// The resident anonymous memory, and in *heap the part of it in malloc's heap.
double AnonResidentMiB(double* heap = nullptr);

// A session opened over the served folder as a host opens it; null when a
// setting was refused.
std::unique_ptr<t_viewedSession> OpenSession(const t_servedSample& served) {
  std::unique_ptr<t_viewedSession> shell = NewServedSession(served.usr.Path16(""));
  const t_pinyinSwitch started = SwitchToPinyin26(*shell);
  // The word pairs, as a host switches them on.
  if (started.inputType != 0 || started.keyboardType != 0 ||
      shell->SetParameter(VordaInputShellImpl::e_settingBigram, 1) != 1)
    return nullptr;
  (void)shell->SetParameter(VordaInputShellImpl::e_settingPageSize, 10);
  return shell;
}

// The cached index files of the folder, which a first start after an install has not written yet.
constexpr const char* c_aCacheFiles[] = {"lumo_sys_serdata.bin", "lumo_bigram_serdata.bin", "lumo_bh_serdata.bin"};

void DropCaches(t_servedSample& served) {
  for (const char* name : c_aCacheFiles) {
    const int slot = FindDataFileSlot(name);
    if (slot >= 0) served.provider.ClearSlot(static_cast<unsigned>(slot));
  }
}

struct t_sample {
  // Resident memory before anything of the session was made.
  double baseMiB = ResidentMiB();
  double baseHeapPartMiB = 0;
  double baseAnonMiB = AnonResidentMiB(&baseHeapPartMiB);
  // The heap in use once the data are served, before the open.
  double baseHeapMiB = 0;
  t_servedSample served{"vd_conversion_bench"};
  std::unique_ptr<t_viewedSession> shell;
  // The process's first open, which maps and verifies every image.
  double firstOpenMs = 0;
  bool ok = false;
  // Without the cached index files when withCaches is clear.
  explicit t_sample(bool withCaches = true) {
    if (!served.Serve()) return;
    if (!withCaches) DropCaches(served);
    if (std::getenv(c_szPagesRead)) ReadDataFilesCold();
    baseHeapMiB = HeapMiB();
    t_heapMemoryPool::RestartProcessPeak();
    const auto t0 = std::chrono::steady_clock::now();
    shell = OpenSession(served);
    firstOpenMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ok = shell != nullptr;
  }
};

const std::vector<std::string>& TypedLines();
std::vector<double>& KeyTimes();
std::vector<double>& PageTimes();

t_sample& Sample() {
  static t_sample* s = [] {
    // What the benchmark itself keeps comes first, outside the session's figures.
    (void)TypedLines();
    (void)KeyTimes();
    (void)PageTimes();
    return new t_sample();
  }();
  return *s;
}

// Lines of the sample text, typed without separators, when the corpus is
// not fetched.
const char* const c_aLines[] = {
    "womenyiqiqukankan",
    "ruguonixiangyaogenggaiwendangdegeshi",
    "qingxianxuanzhongxuyaoxiugaidewenben",
    "zhongguorenmin",
    "nihaoshijie",
};
constexpr size_t c_nHeldOutLines = 1500;
constexpr const char* c_szTraining = "VD_CONVERSION_BENCH_TRAINING";

// The letters of the held-out lines (the field before the tab), else the
// sample lines above.
const std::vector<std::string>& TypedLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    std::ifstream in("build/corpus/counts/heldout.tsv");
    std::string line;
    size_t skip = std::getenv(c_szTraining) ? c_nHeldOutLines : 0;
    while (out.size() < c_nHeldOutLines && std::getline(in, line)) {
      const std::string letters = line.substr(0, line.find('\t'));
      if (letters.empty() || !std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        continue;
      if (skip > 0) {
        --skip;
      } else {
        out.push_back(letters);
      }
    }
    if (out.empty()) out.assign(std::begin(c_aLines), std::end(c_aLines));
    return out;
  }();
  return lines;
}

double ResidentMiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%lu %lu", &pages, &resident);
  std::fclose(f);
  return n == 2 ? static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0) : 0;
}

// The general heap in use: small blocks and blocks mapped on their own.
double HeapMiB() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// A mapping of the process as /proc/self/smaps describes it; path is empty
// for a mapping of no name.
struct t_mapping {
  uintptr_t start = 0;
  uintptr_t end = 0;
  unsigned long inode = 0;
  std::string path;
};

// Calls f(mapping, resident KiB) for every mapping of the process.
template <class F>
void ForEachMapping(F&& f) {
  std::ifstream in("/proc/self/smaps");
  std::string line, path;
  unsigned long inode = 0;
  bool open = false;
  t_mapping m;
  while (std::getline(in, line)) {
    unsigned long kib = 0;
    if (std::sscanf(line.c_str(), "Rss: %lu kB", &kib) == 1) {
      if (open) f(m, kib);
      continue;
    }
    // A mapping's first line: its range, four fields, then the path, if any.
    if (line.empty() || line.find('-') == std::string::npos || line.find(':') < line.find(' ')) continue;
    char range[64], perms[8], offset[32], device[16];
    int used = 0;
    open = std::sscanf(line.c_str(), "%63s %7s %31s %15s %lu %n", range, perms, offset, device, &inode, &used) >= 5;
    const size_t at = static_cast<size_t>(used);
    path = open && used > 0 && at <= line.size() ? line.substr(at) : std::string();
    unsigned long start = 0, end = 0;
    if (open && std::sscanf(range, "%lx-%lx", &start, &end) != 2) open = false;
    m = t_mapping{start, end, inode, path};
  }
}

// The resident memory of the mappings of no file: the heap, the blocks
// malloc maps on its own and the engine's own anonymous mappings (the
// stack and the kernel's pages left out).
double AnonResidentMiB(double* heap) {
  unsigned long total = 0, heapKib = 0;
  ForEachMapping([&](const t_mapping& m, unsigned long kib) {
    if (m.inode != 0 || !(m.path.empty() || m.path == "[heap]" || m.path.rfind("[anon", 0) == 0)) return;
    total += kib;
    if (m.path == "[heap]") heapKib += kib;
  });
  if (heap) *heap = static_cast<double>(heapKib) / 1024.0;
  return static_cast<double>(total) / 1024.0;
}

// The highest resident memory of the process so far (VmHWM).
double PeakResidentMiB() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  unsigned long kib = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmHWM: %lu kB", &kib) == 1) break;
  }
  std::fclose(f);
  return static_cast<double>(kib) / 1024.0;
}

constexpr double c_nMiB = 1024.0 * 1024.0;

// What the engine holds after the typing, in bytes, by kind and by name.
struct t_engineMemory {
  double arenaTrunks = 0;
  double arenaPeakUsed = 0;
  double blocks = 0;
  double blocksResident = 0;
  double imageCopies = 0;
  double dataPages = 0;
  std::map<std::string, double> blockByName;
  std::map<std::string, double> pagesByFile;
};

std::string Narrow(const u16* s) {
  std::string out;
  for (; s && *s; ++s) out.push_back(*s < 128 ? static_cast<char>(*s) : '?');
  return out;
}

// The name of the data file at path (a file whose name selects a data-file
// slot); empty for any other mapping.
std::string DataFileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == std::string::npos) return std::string();
  std::string name = path.substr(slash + 1);
  return FindDataFileSlot(name.c_str()) >= 0 ? name : std::string();
}

// The resident bytes of every mapping of a data file, by file name.
std::map<std::string, double> DataFilePages() {
  std::map<std::string, double> out;
  ForEachMapping([&](const t_mapping& m, unsigned long kib) {
    const std::string name = DataFileName(m.path);
    if (!name.empty()) out[name] += static_cast<double>(kib) * 1024.0;
  });
  return out;
}

// Makes a data file's page resident only when a reader touches it: each
// mapped data file's pages leave the page cache, and its mapping reads
// without read-ahead (around a fault the kernel maps only pages already
// cached). Then the data-file pages counted after the typing are the pages
// it read, not the pages it found.
void ReadDataFilesCold() {
  ForEachMapping([](const t_mapping& m, unsigned long) {
    if (DataFileName(m.path).empty() || m.end <= m.start) return;
    void* addr = reinterpret_cast<void*>(m.start);
    (void)madvise(addr, m.end - m.start, MADV_RANDOM);
    // The file is mapped read-only: dropping this process's pages loses nothing.
    (void)madvise(addr, m.end - m.start, MADV_DONTNEED);
    const int fd = open(m.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    (void)posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  });
}

// The resident bytes of the pages [data, data + size) lies on (all of a
// page it shares with other memory counts), by mincore.
double ResidentBytes(const u8* data, size_t size) {
  if (!data || size == 0) return 0;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(data) / page * page;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size + page - 1) / page * page;
  std::vector<unsigned char> v((end - first) / page);
  if (mincore(reinterpret_cast<void*>(first), end - first, v.data()) != 0) return 0;
  double n = 0;
  for (unsigned char c : v) n += c & 1;
  return n * static_cast<double>(page);
}

t_engineMemory EngineMemory() {
  t_engineMemory m;
  m.arenaTrunks = static_cast<double>(t_heapMemoryPool::ProcessTrunkBytes());
  m.arenaPeakUsed = static_cast<double>(t_heapMemoryPool::ProcessPeakUsedBytes());
  t_memSharable::t_blockInfo b{};
  for (int i = 0; t_memSharable::GetBlockInfo(i, b); ++i) {
    if (!b.owned) continue;
    (b.image ? m.imageCopies : m.blocks) += static_cast<double>(b.size);
    if (!b.image) m.blocksResident += ResidentBytes(b.data, b.size);
    m.blockByName[Narrow(b.name) + (b.image ? " (image copy)" : "")] += static_cast<double>(b.size);
  }
  m.pagesByFile = DataFilePages();
  for (const auto& [name, bytes] : m.pagesByFile) m.dataPages += bytes;
  return m;
}

void PrintByName(const t_engineMemory& m) {
  std::fprintf(stderr, "engine memory after typing, KiB:\n  arena trunks %.0f (%d), most in use at once %.0f\n",
               m.arenaTrunks / 1024.0, t_heapMemoryPool::ProcessTrunkCount(), m.arenaPeakUsed / 1024.0);
  std::fprintf(stderr, "  writable blocks %.0f, resident %.0f\n", m.blocks / 1024.0, m.blocksResident / 1024.0);
  for (const auto& [name, bytes] : m.blockByName)
    if (bytes >= 1024) std::fprintf(stderr, "  block %s %.0f\n", name.c_str(), bytes / 1024.0);
  for (const auto& [name, bytes] : m.pagesByFile)
    if (bytes > 0) std::fprintf(stderr, "  resident pages of %s %.0f\n", name.c_str(), bytes / 1024.0);
}

// The number of keys and of pages the typing times: the buffers for them
// are made (and their pages touched) before the session opens, so that the
// session's figures leave them out.
size_t KeyCount() {
  size_t n = 0;
  for (const std::string& line : TypedLines()) n += line.size() + 2 * (line.size() / 5);
  return n;
}
size_t PageCount() {
  size_t n = 0;
  for (const std::string& line : TypedLines()) n += line.size();
  return n;
}
std::vector<double>& KeyTimes() {
  static std::vector<double> v(KeyCount());
  return v;
}
std::vector<double>& PageTimes() {
  static std::vector<double> v(PageCount());
  return v;
}

template <class F>
double Micros(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

void BM_TypeLettersOnePagePerKey(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  t_viewedSession& shell = *Sample().shell;
  std::vector<double>& keys = KeyTimes();
  std::vector<double>& pages = PageTimes();
  size_t nKeys = 0, nPages = 0;
  size_t candidates = 0;
  for (auto _ : state) {
    for (const std::string& line : TypedLines()) {
      shell.Reset();
      for (size_t n = 1; n <= line.size(); ++n) {
        const u32 key = static_cast<u8>(line[n - 1]);
        keys[nKeys++] = Micros([&] { benchmark::DoNotOptimize(shell.Compose(key, key, 0u)); });
        candidates += shell.CandidateCount();
        if (n % 5 == 0) {
          keys[nKeys++] = Micros([&] { benchmark::DoNotOptimize(shell.Compose(VordaInputShellImpl::e_keyBackspace, 0u, 0u)); });
          keys[nKeys++] = Micros([&] { benchmark::DoNotOptimize(shell.Compose(key, key, 0u)); });
        }
        pages[nPages++] = Micros([&] { benchmark::DoNotOptimize(shell.PageDown()); });
      }
    }
  }
  keys.resize(nKeys);
  pages.resize(nPages);
  const double resident = ResidentMiB();
  state.counters["resident_MiB"] = resident;
  state.counters["session_resident_MiB"] = resident - Sample().baseMiB;
  state.counters["peak_resident_MiB"] = PeakResidentMiB();
  state.counters["session_heap_MiB"] = HeapMiB() - Sample().baseHeapMiB;
  const t_engineMemory engine = EngineMemory();
  state.counters["arena_trunks_MiB"] = engine.arenaTrunks / c_nMiB;
  state.counters["arena_peak_used_MiB"] = engine.arenaPeakUsed / c_nMiB;
  state.counters["blocks_MiB"] = engine.blocks / c_nMiB;
  state.counters["blocks_resident_MiB"] = engine.blocksResident / c_nMiB;
  state.counters["image_copies_MiB"] = engine.imageCopies / c_nMiB;
  state.counters["data_pages_MiB"] = engine.dataPages / c_nMiB;
  double heapPart = 0;
  const double heapResident = AnonResidentMiB(&heapPart) - Sample().baseAnonMiB;
  heapPart -= Sample().baseHeapPartMiB;
  state.counters["heap_resident_MiB"] = heapResident;
  state.counters["data_adds_MiB"] = engine.dataPages / c_nMiB + heapResident;
  PrintByName(engine);
  std::fprintf(stderr, "  anonymous memory made resident %.0f: in malloc's heap %.0f, elsewhere %.0f\n",
               heapResident * 1024.0, heapPart * 1024.0, (heapResident - heapPart) * 1024.0);
  // Only after the memory figures: the sorted copies of the times are the
  // benchmark's own, and once freed they stay resident in the heap's top.
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["key_median_us"] = Percentile(keys, 0.5);
  state.counters["key_p99_us"] = Percentile(keys, 0.99);
  state.counters["page_median_us"] = Percentile(pages, 0.5);
  state.counters["page_p99_us"] = Percentile(pages, 0.99);
  benchmark::DoNotOptimize(candidates);
}
BENCHMARK(BM_TypeLettersOnePagePerKey)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenSession(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  // The typing session is closed first: a second session would find the
  // shared images already mapped.
  Sample().shell.reset();
  std::vector<double> opens;
  bool ok = true;
  for (auto _ : state) {
    std::unique_ptr<t_viewedSession> shell;
    opens.push_back(Micros([&] { shell = OpenSession(Sample().served); }) / 1000.0);
    ok = ok && shell != nullptr;
  }
  if (!ok) state.SkipWithError("a setting was refused");
  state.counters["first_open_ms"] = Sample().firstOpenMs;
  state.counters["open_median_ms"] = Percentile(opens, 0.5);
  state.counters["open_p99_ms"] = Percentile(opens, 0.99);
  Sample().shell = OpenSession(Sample().served);
}
BENCHMARK(BM_OpenSession)->Unit(benchmark::kMillisecond)->Iterations(20);

// Set in the program this benchmark starts to time a first open without caches.
constexpr const char* c_szFirstOpenChild = "VD_CONVERSION_BENCH_FIRST_OPEN_WITHOUT_CACHES";
constexpr const char* c_szFirstOpenLine = "first_open_without_caches_ms ";

// The first open of a process over the folder without its caches, in a
// program of its own (this one started again): in this process the engine
// already keeps the indexes it built or read. Negative when that fails.
double FirstOpenWithoutCachesMs() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = 0;
  int out[2];
  if (pipe(out) != 0) return -1;
  // Started without a shell: the program's own path is its first argument.
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    // Its benchmark banner stays out of this program's output.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    setenv(c_szFirstOpenChild, "1", 1);
    char filter[] = "--benchmark_filter=BM_OpenWithoutCaches";
    char* argv[] = {self, filter, nullptr};
    execv(self, argv);
    _exit(127);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return -1;
  }
  FILE* child = fdopen(out[0], "r");
  double ms = -1;
  char line[512];
  while (child && std::fgets(line, sizeof line, child)) {
    if (std::strncmp(line, c_szFirstOpenLine, std::strlen(c_szFirstOpenLine)) == 0)
      ms = std::atof(line + std::strlen(c_szFirstOpenLine));
  }
  if (child) {
    std::fclose(child);
  } else {
    close(out[0]);
  }
  int status = 0;
  (void)waitpid(pid, &status, 0);
  return ms;
}

void BM_OpenWithoutCaches(benchmark::State& state) {
  if (std::getenv(c_szFirstOpenChild)) {
    // The program started above: one open, its time, and nothing else.
    static t_sample* first = new t_sample(false);
    std::printf("%s%.4f\n", c_szFirstOpenLine, first->ok ? first->firstOpenMs : -1.0);
    std::fflush(stdout);
    std::_Exit(0);
  }
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  Sample().shell.reset();
  t_servedSample& served = Sample().served;
  DropCaches(served);
  std::vector<double> opens;
  bool ok = true;
  for (auto _ : state) {
    std::unique_ptr<t_viewedSession> shell;
    opens.push_back(Micros([&] { shell = OpenSession(served); }) / 1000.0);
    ok = ok && shell != nullptr;
  }
  const double first = FirstOpenWithoutCachesMs();
  if (!ok || first < 0) state.SkipWithError("a setting was refused");
  state.counters["first_open_ms"] = first;
  state.counters["open_median_ms"] = Percentile(opens, 0.5);
  state.counters["open_p99_ms"] = Percentile(opens, 0.99);
}
BENCHMARK(BM_OpenWithoutCaches)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
