// setup_check.cpp - the setup check: the settings, where each came from, and the disk.
//
// The settings are made by the run's own code (take_arguments, read_configuration), so
// what is shown is what a request meets; an observer on the configuration reading tells
// what became of each line. The disk is looked at through the platform's name lookup,
// so every path is shown as the host spells it, letter case included. Writability is
// asked of the system for the user running the check (access), which is right for root
// too: root may write a directory without write bits, but not a path through a file.
//
// Findings are errors (no request could be answered, or replies land where the BBS does
// not look) or warnings (a likely mistake that a request still survives). They are listed
// at the end, one per line, each naming what it is about.
#include "setup_check.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "infoserver/configuration.h"
#include "infoserver/server_settings.h"
#include "platform/program_info.h"

#include "disk_entry.h"

namespace infoserver {

namespace {

namespace fs = std::filesystem;
using Outcome = ConfigurationLine::Outcome;

constexpr std::size_t MAX_LISTED_INFO_FILES = 12;
constexpr std::size_t VALUE_COLUMN = 20;   // settings: the width of the value column

// ---- Words for a person ---------------------------------------------------------------

// A value in double quotes, control characters shown as ^X, the line end left out.
std::string in_quotes(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  std::string shown = "\"";
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      shown += '^';
      shown += static_cast<char>(u == 0x7F ? '?' : u + '@');
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

// "1 error", "2 errors".
std::string how_many(int count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

bool ends_in_separator(std::string_view path) {
  return path.ends_with('/') || path.ends_with('\\');
}

// "C:" and the like: a drive on Windows, an ordinary name everywhere else.
bool starts_with_drive_letter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

#ifdef _WIN32
constexpr bool DRIVE_LETTERS_MEAN_DRIVES = true;
#else
constexpr bool DRIVE_LETTERS_MEAN_DRIVES = false;
#endif

// ---- The report -----------------------------------------------------------------------

class Report {
 public:
  explicit Report(std::FILE* out) : out_(out) {}

  void line(const std::string& text) { std::fprintf(out_, "%s\n", text.c_str()); }
  // One row of a section: a label in a column of its own, then the text.
  void row(std::string_view label, const std::string& text) {
    std::fprintf(out_, "  %-16.*s %s\n", static_cast<int>(label.size()), label.data(),
                 text.c_str());
  }
  void error(const std::string& text) {
    findings_.push_back("error: " + text);
    ++errors_;
  }
  void warning(const std::string& text) {
    findings_.push_back("warning: " + text);
    ++warnings_;
  }

  void saw_relative_path() { relative_ = true; }
  // Where relative paths lead, when one was shown.
  void print_relative_note() {
    if (!relative_) return;
    std::error_code ec;
    line("  A relative path is taken from the directory tamberix runs in, here " +
         std::filesystem::current_path(ec).string() + ": the BBS must start it there.");
  }

  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  void print_findings() {
    if (findings_.empty()) return;
    line("");
    for (const std::string& finding : findings_) line(finding);
  }

 private:
  std::FILE* out_;
  std::vector<std::string> findings_;
  int errors_ = 0, warnings_ = 0;
  bool relative_ = false;
};

// ---- Where each setting came from -----------------------------------------------------

struct Origin {
  std::string text = "default";
  int line = 0;   // the configuration line that set it, 0 for none
};

struct Origins {
  std::map<std::string, Origin, std::less<>> by_keyword{
      {"VARN", {}}, {"MYCALL", {}}, {"PATH", {}}, {"MAIL", {}}, {"FILE", {}}};
  Origin& operator[](std::string_view keyword) { return by_keyword.find(keyword)->second; }
};

// ---- The configuration file, line by line ---------------------------------------------

// Hears every line the run's reading makes of TAMBERIX.CFG, shows it, and notes what
// became of it. A line longer than a read holds comes as several pieces; they keep the
// number of the line on disk.
class LineWatcher {
 public:
  LineWatcher(Report& report, Origins& origins) : report_(report), origins_(origins) {}

  void operator()(const ConfigurationLine& piece) {
    if (piece.outcome == Outcome::byte_order_mark) {
      report_.row("byte-order mark",
                  "the file begins with a UTF-8 byte-order mark (EF BB BF): a run skips it, "
                  "it is not part of line 1");
      return;
    }
    bool rest = continues_;
    if (!rest) ++number_;
    continues_ = !piece.text.ends_with('\n');
    std::string where = "line " + std::to_string(number_) + (rest ? " (rest)" : "");
    std::string said = describe(piece, where, rest);
    if (piece.outcome != Outcome::blank) report_.row(where, in_quotes(piece.text) + ": " + said);

    // A long line matters when it cuts a value, or when its rest does something.
    bool rest_acts = piece.outcome == Outcome::applied || piece.outcome == Outcome::no_value;
    if (rest && (value_at_cut_ || rest_acts)) {
      report_.warning("TAMBERIX.CFG line " + std::to_string(number_) + " is longer than the " +
                      std::to_string(CONFIG_LINE_LENGTH) +
                      " characters a run reads at a time (line end included): its rest " +
                      in_quotes(piece.text) + " is read as a line of its own (" + said + ")" +
                      (value_at_cut_ ? ", and the value before it is cut there" : ""));
    }
    value_at_cut_ = piece.outcome == Outcome::applied && continues_ &&
                    piece.text.ends_with(piece.value);
  }

 private:
  // What became of the piece, in a few words; a warning for a line that was ignored. The
  // rest of a long line is warned of once, by the caller.
  std::string describe(const ConfigurationLine& piece, const std::string& where, bool rest) {
    std::string on_line = "TAMBERIX.CFG " + where;
    switch (piece.outcome) {
      case Outcome::blank:
        return "empty";
      case Outcome::no_value:
        report_.warning(on_line + " is ignored: " + std::string(piece.keyword) +
                        " has no value");
        return "ignored, no value";
      case Outcome::not_a_keyword:
        if (piece.word.starts_with('#')) return "ignored (a comment)";
        if (!rest)
          report_.warning(on_line + " is ignored: " + in_quotes(piece.word) +
                          " is not a keyword (PATH, VARN, MYCALL, MAIL, FILE)");
        return "ignored, " + in_quotes(piece.word) + " is not a keyword";
      case Outcome::byte_order_mark:
      case Outcome::applied:
        break;
    }
    std::string keyword(piece.keyword);
    Origin& origin = origins_[keyword];
    if (origin.line != 0)
      report_.warning(keyword + " is set on TAMBERIX.CFG line " + std::to_string(origin.line) +
                      " and again on line " + std::to_string(number_) + ": line " +
                      std::to_string(number_) + " wins");
    origin = {"from TAMBERIX.CFG line " + std::to_string(number_) + " (" + keyword + ")",
              number_};
    if (piece.value.size() > piece.longest)
      report_.warning(on_line + ": the " + keyword + " value " + in_quotes(piece.value) +
                      " is cut to its " + std::to_string(piece.longest) + " characters");
    return "sets " + keyword;
  }

  Report& report_;
  Origins& origins_;
  int number_ = 0;
  bool continues_ = false;      // the last piece had no line end: the next is its rest
  bool value_at_cut_ = false;   // the last piece's value ran up to the cut
};

// ---- The disk -------------------------------------------------------------------------

// "found", "found as NAME" (another letter case on disk), or "absent". Separators do not
// count: the host spells them its own way.
std::string found(const DiskEntry& entry, std::string_view as_written) {
  if (entry.kind == DiskEntry::absent) return "absent";
  if (entry.kind == DiskEntry::unknown) return "cannot be looked up (a directory on its way cannot be read)";
  auto slashed = [](std::string_view path) {
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
  };
  return slashed(entry.host_path) == slashed(as_written) ? "found" : "found as " + entry.host_path;
}

// An empty directory prefix names the current directory.
std::string_view or_current(std::string_view dir) { return dir.empty() ? "." : dir; }

// " (relative)" for a relative path, which the report then explains once.
std::string relative_note(Report& report, const DiskEntry& entry) {
  if (fs::path(entry.host_path).has_root_directory()) return "";
  report.saw_relative_path();
  return " (relative)";
}

void check_configuration_file(Report& report, const ServerSettings& settings) {
  std::string path = configuration_path(settings);
  DiskEntry entry = look_at(path);
  std::string state = found(entry, path);
  if (entry.kind == DiskEntry::absent) {
    state = "not found: a run uses the defaults and the arguments";
  } else if (entry.kind == DiskEntry::unknown) {
    report.error("TAMBERIX.CFG " + in_quotes(path) +
                 " cannot be looked up: a run answers nothing");
  } else if (entry.kind != DiskEntry::file) {
    state += ", but not a regular file: a run cannot read it and answers nothing";
    report.error("TAMBERIX.CFG " + in_quotes(entry.host_path) +
                 " is not a regular file: a run answers nothing");
  } else if (!entry.readable) {
    state += ", but it cannot be read: a run answers nothing";
    report.error("TAMBERIX.CFG " + in_quotes(entry.host_path) +
                 " cannot be read: a run answers nothing");
  }
  report.line("Configuration file " + in_quotes(path) + ": " + state + relative_note(report, entry));
}

// The directory HOST_DIR names (where TAMBERIX.CFG is looked for), as found on disk.
void show_host_directory(Report& report, std::string_view host_argument) {
  std::string shown = host_argument.empty() ? "(the current directory)" : in_quotes(host_argument);
  DiskEntry dir = look_at(or_current(host_argument));
  std::string state = found(dir, or_current(host_argument));
  if (dir.kind == DiskEntry::file || dir.kind == DiskEntry::other) state += ", not a directory";
  report.row("host directory", shown + ": " + state + relative_note(report, dir));
}

void check_mail_file(Report& report, const ServerSettings& settings) {
  std::string path = mail_import_path(settings);
  DiskEntry entry = look_at(path);
  std::string state = found(entry, path);
  if (entry.kind == DiskEntry::file) {
    state += entry.writable ? ", writable" : ", not writable";
    if (!entry.writable)
      report.error("the mail import file " + in_quotes(entry.host_path) +
                   " cannot be written: no reply can be delivered");
  } else if (entry.kind == DiskEntry::unknown) {
    report.error("the mail import file " + in_quotes(path) +
                 " cannot be looked up: no reply can be delivered");
  } else if (entry.kind != DiskEntry::absent) {
    state += ", not a regular file";
    report.error("the mail import file " + in_quotes(entry.host_path) +
                 " is not a regular file: no reply can be delivered");
  } else {
    std::string parent = parent_directory(entry.host_path);
    DiskEntry dir = look_at(or_current(parent));
    std::string dir_name = in_quotes(or_current(parent));
    state += ": the first reply creates it in " + dir_name;
    if (dir.kind == DiskEntry::absent || dir.kind == DiskEntry::unknown) {
      const std::string what =
          dir.kind == DiskEntry::absent ? "does not exist" : "cannot be looked up";
      state += ", which " + what;
      report.error("the directory " + dir_name + " of the mail import file " + what +
                   ": no reply can be delivered");
    } else if (dir.kind != DiskEntry::directory) {
      state += ", which is not a directory";
      report.error("the mail import file's directory " + dir_name +
                   " is not a directory: no reply can be delivered");
    } else if (!dir.writable) {
      state += ", not writable";
      report.error("the directory " + dir_name +
                   " of the mail import file is not writable: no reply can be delivered");
    } else {
      state += " (writable)";
    }
  }
  report.row("mail import file", in_quotes(path) + ": " + state + relative_note(report, entry));
}

// The info numbers whose file a run would open and read, from a listing of the info
// directory (any letter case, as the run looks them up).
void check_info_files(Report& report, const ServerSettings& settings) {
  std::string dir_path(settings.path_dir.view());
  DiskEntry dir = look_at(or_current(dir_path));
  std::string shown = dir_path.empty() ? "(the current directory)" : in_quotes(dir_path);
  std::string stem(settings.file_stem.view());
  std::string pattern = stem + ".000 to " + stem + ".999";
  const std::string every_request = ": every request would be answered \"Pas d'info\"";
  if (dir.kind == DiskEntry::unknown) {
    // A run's lookup of an info file fails there too: the reply is not delivered.
    report.row("info directory", shown + ": cannot be looked up");
    report.error("the info directory " + shown +
                 " cannot be looked up: no reply with an info file can be delivered");
    return;
  }
  if (dir.kind != DiskEntry::directory) {
    std::string what = dir.kind == DiskEntry::absent ? "does not exist" : "is not a directory";
    report.row("info directory", shown + ": " + what);
    report.error("the info directory " + shown + " " + what + every_request);
    return;
  }
  report.row("info directory",
             shown + ": " + found(dir, or_current(dir_path)) + relative_note(report, dir));

  std::set<std::string> numbers;
  if (!list_info_numbers(dir.host_path, stem, numbers)) {
    report.error("the info directory " + shown + " cannot be read" + every_request);
    return;
  }
  DiskEntry mail = look_at(mail_import_path(settings));
  std::vector<std::string> usable;
  for (const std::string& number : numbers) {
    DiskEntry file = look_at(info_file_name(settings, number));
    std::error_code error;
    if (file.kind == DiskEntry::file && mail.kind == DiskEntry::file &&
        fs::equivalent(file.host_path, mail.host_path, error))
      report.error("the info file " + in_quotes(file.host_path) +
                   " is the mail import file: a run never copies it into itself, and the "
                   "reply to a request for " + number + " is not delivered");
    else if (file.kind == DiskEntry::file && file.readable)
      usable.push_back(fs::path(file.host_path).filename().string());
    else
      report.warning("the info file " + in_quotes(file.host_path) +
                     " cannot be read: the reply to a request for " + number +
                     " is not delivered");
  }
  if (usable.empty()) {
    report.row("info files", "none of " + pattern);
    report.error("the info directory " + shown + " holds no info files (" + pattern + ")" +
                 every_request);
    return;
  }
  std::string list = std::to_string(usable.size()) + ":";
  for (std::size_t i = 0; i < usable.size() && i < MAX_LISTED_INFO_FILES; ++i)
    list += (i == 0 ? " " : ", ") + usable[i];
  if (usable.size() > MAX_LISTED_INFO_FILES)
    list += ", and " + std::to_string(usable.size() - MAX_LISTED_INFO_FILES) + " more";
  report.row("info files", list);
}

// ---- The settings ---------------------------------------------------------------------

// `argument_callsign`: the callsign as taken from CALLSIGN, before the configuration.
void check_settings(Report& report, const ServerSettings& settings, Origins& origins,
                    std::string_view argument_callsign) {
  struct Row {
    std::string_view label, keyword, value, default_text;
  };
  const std::array<Row, 5> rows = {{
      {"host directory", "VARN", settings.host_dir.view(), ""},
      {"callsign", "MYCALL", settings.mycall.view(), "not set"},
      {"info directory", "PATH", settings.path_dir.view(), "default: the current directory"},
      {"mail file name", "MAIL", settings.mail_name.view(), "default"},
      {"info file stem", "FILE", settings.file_stem.view(), "default"},
  }};
  report.line("");
  report.line("Settings a request would use:");
  for (const Row& row : rows) {
    const Origin& origin = origins[row.keyword];
    std::string from = origin.text == "default" && !row.default_text.empty()
                           ? std::string(row.default_text)
                           : origin.text;
    std::string value = in_quotes(row.value);
    if (value.size() < VALUE_COLUMN) value.resize(VALUE_COLUMN, ' ');
    report.row(row.label, value + " " + from);
  }

  if (settings.mycall.empty())
    report.error("no callsign: give CALLSIGN (a run's third argument) or a MYCALL line; "
                 "without one no request is answered");
  else if (origins["MYCALL"].line != 0 && !argument_callsign.empty() &&
           settings.mycall.view() != argument_callsign)
    report.warning("MYCALL on TAMBERIX.CFG line " + std::to_string(origins["MYCALL"].line) +
                   " replaces the callsign " + in_quotes(argument_callsign) +
                   ": requests must be addressed to " + in_quotes(settings.mycall.view()));

  if (!DRIVE_LETTERS_MEAN_DRIVES) {
    for (const Row& row : {rows[0], rows[2]}) {
      // The host directory is VARN's only when a VARN line set it.
      bool from_file = origins[row.keyword].line != 0;
      std::string name = from_file || row.keyword == "PATH" ? std::string(row.keyword) : "HOST_DIR";
      if (starts_with_drive_letter(row.value))
        report.warning(name + " " + in_quotes(row.value) +
                       " begins with a drive letter: here \"" +
                       std::string(row.value.substr(0, 2)) +
                       "\" is an ordinary directory name; write a path of this system "
                       "(such as /var/bbs/)");
    }
  }
}

}  // namespace

bool is_setup_check(std::span<const std::string_view> args) {
  return (args.size() == 2 || args.size() == 3) && args[0] == CHECK_OPTION;
}

int run_setup_check(std::span<const std::string_view> args, std::FILE* out) {
  const std::string_view host_argument = args[1];
  const std::string_view callsign_argument = args.size() > 2 ? args[2] : std::string_view();
  Report report(out);
  report.line("tamberix " + std::string(platform::project_version()) +
              " setup check: HOST_DIR " + in_quotes(host_argument) +
              (args.size() > 2 ? ", CALLSIGN " + in_quotes(callsign_argument) : ""));
  report.line("");

  // The settings, made exactly as a run makes them from its second and third arguments.
  ServerSettings settings;
  std::array<std::string_view, 3> run_args = {"", host_argument, callsign_argument};
  take_arguments(std::span(run_args).first(args.size()), settings);

  Origins origins;
  origins["VARN"].text = "from HOST_DIR";
  if (!callsign_argument.empty()) origins["MYCALL"].text = "from CALLSIGN";

  if (!host_argument.empty() && !ends_in_separator(host_argument))
    report.error("HOST_DIR " + in_quotes(host_argument) +
                 " has no closing separator: a run looks for " +
                 in_quotes(configuration_path(settings)) + " and appends replies to " +
                 in_quotes(mail_import_path(settings)) + "; give " +
                 in_quotes(std::string(host_argument) + "/"));
  if (host_argument.size() > ARGUMENT_LENGTH)
    report.warning("HOST_DIR is cut to its " + std::to_string(ARGUMENT_LENGTH) + " characters");
  if (callsign_argument.size() > settings.mycall.capacity)
    report.warning("CALLSIGN " + in_quotes(callsign_argument) + " is cut to its " +
                   std::to_string(settings.mycall.capacity) + " characters: " +
                   in_quotes(settings.mycall.view()));

  const std::string argument_callsign(settings.mycall.view());
  check_configuration_file(report, settings);
  LineWatcher watcher(report, origins);
  read_configuration(settings, std::ref(watcher));

  check_settings(report, settings, origins, argument_callsign);

  report.line("");
  report.line("On disk:");
  show_host_directory(report, host_argument);
  check_mail_file(report, settings);
  check_info_files(report, settings);
  report.print_relative_note();

  report.print_findings();
  report.line("");
  bool answerable = report.errors() == 0;
  std::string counts = how_many(report.errors(), "error") + ", " +
                       how_many(report.warnings(), "warning");
  report.line(answerable ? "Result: a request to " + std::string(settings.mycall.view()) +
                               " would be answered (" + counts + ")."
                         : "Result: no request would be answered as it should (" + counts +
                               ").");
  // A report that did not reach the person (a closed pipe, a full device) says nothing.
  if (std::fflush(out) != 0 || std::ferror(out)) return CHECK_NOT_SHOWN;
  return answerable ? CHECK_ANSWERABLE : CHECK_NOT_ANSWERABLE;
}

}  // namespace infoserver
