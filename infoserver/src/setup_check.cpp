// setup_check.cpp - the setup check: the settings, where each came from, and the disk.
//
// The settings are made by the run's own code (take_arguments, read_configuration), so
// what is shown is what a request meets; an observer on the configuration reading tells
// what became of each line. Values are shown as the sysop wrote them (a run upper-cases
// them and puts a backslash after a directory), each once with what the platform's name
// lookup finds for it on disk, letter case included. Access is asked of the system for
// the user running the check (access), who is named: root may write where the BBS's own
// user may not, so a check as root tells how to check as that user.
//
// Findings are errors (no request could be answered, or replies land where the BBS does
// not look) or warnings (a likely mistake that a request still survives). They are listed
// at the end, one per line, each naming what it is about and the configuration lines it
// comes from.
#include "setup_check.h"

#include <array>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "infoserver/configuration.h"
#include "infoserver/server_settings.h"
#include "platform/dos_file.h"
#include "platform/host_facts.h"
#include "platform/program_info.h"

#include "disk_entry.h"

namespace infoserver {

namespace {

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

bool is_separator(char c) { return c == '/' || c == '\\'; }

// A host path for a person: no doubled separator where a run put its backslash after a
// value that ended in a slash (a leading pair, a Windows network path, stays).
std::string tidy(std::string_view path) {
  std::string shown;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 1 && is_separator(path[i]) && is_separator(shown.back())) continue;
    shown += path[i];
  }
  return shown;
}

// A path in one spelling of its separators, without a closing one, to tell whether the
// disk holds it as written.
std::string comparable(std::string_view path) {
  std::string text = tidy(path);
  for (char& c : text)
    if (c == '\\') c = '/';
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// One word of a shell command line, quoted when the shell would change it.
std::string shell_word(std::string_view word) {
  constexpr std::string_view PLAIN =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-./:=@%+,";
  if (!word.empty() && word.find_first_not_of(PLAIN) == std::string_view::npos)
    return std::string(word);
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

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

  // " (relative)" for an entry of a relative path, found or not; print_relative_note
  // then says where such paths are looked up from.
  std::string relative_mark(const DiskEntry& entry) {
    if (!is_relative(entry)) return "";
    relative_ = true;
    return " (relative)";
  }
  // For a finding about an entry that is not there: where a relative path was looked
  // up from.
  static std::string looked_up_from(const DiskEntry& entry) {
    return is_relative(entry) ? " (looked up from " + current_directory() + ")" : "";
  }
  void print_relative_note() {
    if (!relative_) return;
    line("  A relative path is looked up from the directory tamberix runs in, here " +
         current_directory() + ": the BBS must start it there.");
  }

  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  void print_findings() {
    if (findings_.empty()) return;
    line("");
    for (const std::string& finding : findings_) line(finding);
  }

 private:
  static bool is_relative(const DiskEntry& entry) { return entry.host_path.is_relative(); }
  static std::string current_directory() { return platform::current_directory(); }

  std::FILE* out_;
  std::vector<std::string> findings_;
  int errors_ = 0, warnings_ = 0;
  bool relative_ = false;
};

// ---- Where each setting came from -----------------------------------------------------

struct Origin {
  std::string text = "default";
  int line = 0;          // the configuration line that set it, 0 for none
  std::string written;   // set by a line: the value as written there, cut to its field
};

struct Origins {
  std::map<std::string, Origin, std::less<>> by_keyword{
      {"VARN", {}}, {"MYCALL", {}}, {"PATH", {}}, {"MAIL", {}}, {"FILE", {}}};
  Origin& operator[](std::string_view keyword) { return by_keyword.find(keyword)->second; }
  const Origin& operator[](std::string_view keyword) const {
    return by_keyword.find(keyword)->second;
  }

  // "TAMBERIX.CFG line 3: " or "TAMBERIX.CFG lines 2 and 3: " for the lines that set
  // these keywords; empty when none did.
  std::string lines_of(std::initializer_list<std::string_view> keywords) const {
    std::set<int> lines;
    for (std::string_view keyword : keywords)
      if (int line = (*this)[keyword].line) lines.insert(line);
    if (lines.empty()) return "";
    std::string text = lines.size() == 1 ? "TAMBERIX.CFG line " : "TAMBERIX.CFG lines ";
    std::size_t left = lines.size();
    for (int line : lines) {
      text += std::to_string(line);
      --left;
      text += left > 1 ? ", " : left == 1 ? " and " : ": ";
    }
    return text;
  }
};

// The values as the sysop wrote them: in TAMBERIX.CFG (before a run upper-cases them and
// adds its backslash) or on the command line.
struct Written {
  std::string host_dir, path_dir, mail_name, file_stem;
  bool host_dir_from_file = false;

  Written(const ServerSettings& settings, const Origins& origins) {
    auto value = [&origins](std::string_view keyword, std::string_view setting) {
      const Origin& origin = origins[keyword];
      return origin.line != 0 ? origin.written : std::string(setting);
    };
    host_dir = value("VARN", settings.host_dir);
    host_dir_from_file = origins["VARN"].line != 0;
    path_dir = value("PATH", settings.path_dir);
    mail_name = value("MAIL", settings.mail_name);
    file_stem = value("FILE", settings.file_stem);
  }
  // The mail import file, as a run puts it together from these values.
  std::string mail_path() const {
    bool separator_added = host_dir_from_file && !ends_in_separator(host_dir);
    std::string separator = separator_added ? std::string(1, platform::HostPath::SEPARATOR) : "";
    return host_dir + separator + mail_name;
  }
  std::string info_directory() const {
    return path_dir.empty() ? "(the current directory)" : in_quotes(path_dir);
  }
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

    // Once for every line with characters past a read: the first of its rests. A line
    // of exactly the read's length has only its line end left, which changes nothing.
    if (rest && !warned_long_ && piece.text != "\n") {
      warned_long_ = true;
      report_.warning("TAMBERIX.CFG line " + std::to_string(number_) + " is longer than the " +
                      std::to_string(CONFIG_LINE_LENGTH) +
                      " characters a run reads at a time: its rest from character " +
                      std::to_string(CONFIG_LINE_LENGTH + 1) + " on, " + in_quotes(piece.text) +
                      ", is read as a line of its own (" + said + ")" +
                      (value_at_cut_ ? ", and the value before it is cut there" : ""));
    }
    if (!continues_) warned_long_ = false;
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
              number_, std::string(piece.value.substr(0, piece.longest))};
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
  bool warned_long_ = false;    // this line's length has been warned of
};

// ---- The disk -------------------------------------------------------------------------

// Whether the disk spells a path as written, its separators aside.
bool spelt_as_written(std::string_view host_path, std::string_view as_written) {
  return comparable(host_path) == comparable(as_written);
}

// A path found on disk, shown as written when the disk spells it so, otherwise as the
// disk spells it.
std::string as_found(std::string_view host_path, std::string_view as_written) {
  return spelt_as_written(host_path, as_written) ? std::string(as_written) : tidy(host_path);
}

// "found", "found as PATH" (spelt otherwise on disk: another letter case), or "absent".
std::string found(const DiskEntry& entry, std::string_view as_written) {
  if (entry.kind == DiskEntry::absent) return "absent";
  if (entry.kind == DiskEntry::unknown) return "cannot be looked up (a directory on its way cannot be read)";
  return spelt_as_written(entry.host_path.text(), as_written)
             ? "found"
             : "found as " + tidy(entry.host_path.text());
}

// " A, B, C" for a list of names, and how many more past the first few.
std::string listed(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < MAX_LISTED_INFO_FILES; ++i)
    list += (i == 0 ? " " : ", ") + names[i];
  if (names.size() > MAX_LISTED_INFO_FILES)
    list += ", and " + std::to_string(names.size() - MAX_LISTED_INFO_FILES) + " more";
  return list;
}

// An empty directory prefix names the current directory.
std::string_view or_current(std::string_view dir) { return dir.empty() ? "." : dir; }

void check_configuration_file(Report& report, const ServerSettings& settings) {
  std::string path = configuration_path(settings);
  DiskEntry entry = look_at(path);
  std::string state = found(entry, path);
  if (entry.kind == DiskEntry::absent) {
    state = "not found" + Report::looked_up_from(entry) + ": a run uses the defaults and the arguments";
  } else if (entry.kind == DiskEntry::unknown) {
    report.error("TAMBERIX.CFG " + in_quotes(path) +
                 " cannot be looked up: a run answers nothing");
  } else if (entry.kind != DiskEntry::file) {
    state += ", but not a regular file: a run cannot read it and answers nothing";
    report.error("TAMBERIX.CFG " + in_quotes(path) +
                 " is not a regular file: a run answers nothing");
  } else if (!entry.readable) {
    state += ", but it cannot be read: a run answers nothing";
    report.error("TAMBERIX.CFG " + in_quotes(path) + " cannot be read: a run answers nothing");
  } else if (has_cr_only_line_ends(entry.host_path)) {
    report.warning("TAMBERIX.CFG has CR-only line ends: a run ends a line only at LF (CR LF or "
                   "LF), so it reads the whole file as line 1, in pieces of " +
                   std::to_string(CONFIG_LINE_LENGTH) +
                   " characters; save it with CR LF or LF line ends");
  }
  report.line("Configuration file " + in_quotes(path) + ": " + state + report.relative_mark(entry));
}

// The directory HOST_DIR names (where TAMBERIX.CFG is looked for), as found on disk.
void show_host_directory(Report& report, std::string_view host_argument) {
  std::string shown = host_argument.empty() ? "(the current directory)" : in_quotes(host_argument);
  DiskEntry dir = look_at(or_current(host_argument));
  std::string state = found(dir, or_current(host_argument));
  if (dir.kind == DiskEntry::file || dir.kind == DiskEntry::other) state += ", not a directory";
  report.row("host directory", shown + ": " + state + report.relative_mark(dir));
}

void check_mail_file(Report& report, const ServerSettings& settings, const Written& written,
                     const Origins& origins) {
  const std::string shown = in_quotes(written.mail_path());
  const std::string lines = origins.lines_of({"VARN", "MAIL"});
  const std::string undelivered = ": no reply can be delivered";
  DiskEntry entry = look_at(mail_import_path(settings));
  std::string state = found(entry, written.mail_path());
  if (entry.kind == DiskEntry::file) {
    state += entry.writable ? ", writable" : ", not writable";
    if (!entry.writable)
      report.error(lines + "the mail import file " + shown + " cannot be written" + undelivered);
  } else if (entry.kind == DiskEntry::unknown) {
    report.error(lines + "the mail import file " + shown + " cannot be looked up" + undelivered);
  } else if (entry.kind != DiskEntry::absent) {
    state += ", not a regular file";
    report.error(lines + "the mail import file " + shown + " is not a regular file" + undelivered);
  } else {
    const std::string_view parent = entry.host_path.directory();
    DiskEntry dir = look_at(or_current(parent));
    const platform::DosPath written_path(written.mail_path());
    std::string dir_name =
        in_quotes(as_found(or_current(parent), or_current(written_path.directory())));
    if (dir.kind == DiskEntry::absent || dir.kind == DiskEntry::unknown) {
      const std::string what =
          dir.kind == DiskEntry::absent ? "does not exist" : "cannot be looked up";
      state += ", and its directory " + what;
      report.error(lines + "the directory of the mail import file " + shown + " " + what +
                   Report::looked_up_from(dir) + undelivered);
    } else if (dir.kind != DiskEntry::directory) {
      state += ": its directory " + dir_name + " is not a directory";
      report.error(lines + "the mail import file's directory " + dir_name +
                   " is not a directory" + undelivered);
    } else {
      state += ": the first reply creates " + std::string(entry.host_path.name()) + " in " +
               dir_name;
      state += dir.writable ? " (writable)" : ", not writable";
      if (!dir.writable)
        report.error(lines + "the directory " + dir_name +
                     " of the mail import file is not writable" + undelivered);
    }
  }
  report.row("mail import file", shown + ": " + state + report.relative_mark(entry));
}

// The info numbers whose file a run would open and read, from a listing of the info
// directory (any letter case, as the run looks them up).
void check_info_files(Report& report, const ServerSettings& settings, const Written& written,
                      const Origins& origins) {
  const std::string dir_path(settings.path_dir.view());
  DiskEntry dir = look_at(or_current(dir_path));
  const std::string shown = written.info_directory();
  const std::string lines = origins.lines_of({"PATH"});
  std::string stem(settings.file_stem.view());
  std::string pattern = stem + ".000 to " + stem + ".999";
  const std::string every_request = ": every request would be answered \"Pas d'info\"";
  if (dir.kind == DiskEntry::unknown) {
    // A run's lookup of an info file fails there too: the reply is not delivered.
    report.row("info directory", shown + ": cannot be looked up");
    report.error(lines + "the info directory " + shown +
                 " cannot be looked up: no reply with an info file can be delivered");
    return;
  }
  if (dir.kind != DiskEntry::directory) {
    std::string what = dir.kind == DiskEntry::absent ? "does not exist" : "is not a directory";
    report.row("info directory", shown + ": " + what + report.relative_mark(dir));
    report.error(lines + "the info directory " + shown + " " + what +
                 Report::looked_up_from(dir) + every_request);
    return;
  }
  report.row("info directory", shown + ": " + found(dir, or_current(written.path_dir)) +
                                   report.relative_mark(dir));

  std::set<std::string> numbers;
  if (!list_info_numbers(settings, dir.host_path, numbers)) {
    report.error(lines + "the info directory " + shown + " cannot be read" + every_request);
    return;
  }
  DiskEntry mail = look_at(mail_import_path(settings));
  std::vector<std::string> usable, cr_only;
  for (const std::string& number : numbers) {
    DiskEntry file = look_at(info_file_name(settings, number));
    std::string name(file.host_path.name());
    if (file.kind == DiskEntry::file && mail.kind == DiskEntry::file &&
        platform::same_entry(file.host_path, mail.host_path))
      report.error(origins.lines_of({"VARN", "MAIL", "PATH", "FILE"}) + "the info file " +
                   name + " in " + shown +
                   " is the mail import file: a run never copies it into itself, and the "
                   "reply to a request for " + number + " is not delivered");
    else if (file.kind == DiskEntry::file && file.readable) {
      usable.push_back(name);
      if (has_cr_only_line_ends(file.host_path)) cr_only.push_back(name);
    }
    else
      report.warning("the info file " + name + " in " + shown +
                     " cannot be read: the reply to a request for " + number +
                     " is not delivered");
  }
  if (usable.empty()) {
    report.row("info files", "none of " + pattern);
    report.error(origins.lines_of({"PATH", "FILE"}) + "the info directory " + shown +
                 " holds no info files (" + pattern + ")" + every_request);
    return;
  }
  report.row("info files", std::to_string(usable.size()) + ":" + listed(usable));

  if (!cr_only.empty())
    report.warning("the info files in " + shown + " whose line ends are CR only:" +
                   listed(cr_only) + "; a reply carries such a text as it is, which a BBS "
                   "reading it as text takes for one line");
}

// ---- The settings ---------------------------------------------------------------------

// `argument_callsign`: the callsign as taken from CALLSIGN, before the configuration.
void check_settings(Report& report, const ServerSettings& settings, const Written& written,
                    const Origins& origins, std::string_view argument_callsign) {
  struct Row {
    std::string_view label, keyword, value, default_text;
  };
  // The callsign as a run compares it (in upper case); the paths as written.
  const std::array<Row, 5> rows = {{
      {"host directory", "VARN", written.host_dir, ""},
      {"callsign", "MYCALL", settings.mycall.view(), "not set"},
      {"info directory", "PATH", written.path_dir, "default: the current directory"},
      {"mail file name", "MAIL", written.mail_name, "default"},
      {"info file stem", "FILE", written.file_stem, "default"},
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

  for (const Row& row : {rows[0], rows[2]}) {
    // The host directory is VARN's only when a VARN line set it.
    bool from_file = origins[row.keyword].line != 0;
    std::string name = from_file || row.keyword == "PATH" ? std::string(row.keyword) : "HOST_DIR";
    if (platform::drive_letter_is_ordinary_name(platform::DosPath(row.value)))
      report.warning(origins.lines_of({row.keyword}) + name + " " + in_quotes(row.value) +
                     " begins with a drive letter: here \"" +
                     std::string(row.value.substr(0, 2)) +
                     "\" is an ordinary directory name; write a path of this system "
                     "(such as /var/bbs/)");
  }
}

// ---- The user -------------------------------------------------------------------------

std::string checked_as(const platform::UserIdentity& user) {
  std::string id = user.id ? std::to_string(*user.id) : "";
  if (user.name.empty())
    return id.empty() ? "a user the system does not name" : "uid " + id + " (a user id with no name)";
  return "user " + user.name + (id.empty() ? "" : " (uid " + id + ")");
}

// The directory part of an entry's path; one that cannot be looked up keeps its path as
// written, a DOS path.
platform::HostPath directory_of(const DiskEntry& entry) {
  if (entry.kind == DiskEntry::unknown)
    return platform::HostPath(std::string(platform::DosPath(entry.host_path.text()).directory()));
  return platform::HostPath(std::string(entry.host_path.directory()));
}

// Root may read and write where the BBS's own user may not: how to check as that user.
// The owner of the mail import file, else of its directory or HOST_DIR, is likely it.
void advise_root(Report& report, std::span<const std::string_view> args,
                 const ServerSettings& settings, const Written& written) {
  struct Place {
    platform::HostPath host_path;
    std::string as_written;
  };
  const DiskEntry mail = look_at(mail_import_path(settings));
  const platform::DosPath written_mail(written.mail_path());
  const std::string_view host_dir = or_current(args[1]);
  const std::array<Place, 3> places = {{
      {mail.host_path, written.mail_path()},
      {directory_of(mail), std::string(written_mail.directory())},
      {look_at(host_dir).host_path, std::string(host_dir)},
  }};
  std::string owner, owned;
  for (const Place& place : places) {
    if (place.host_path.text().empty()) continue;
    owner = platform::owner_other_than_root(place.host_path);
    if (owner.empty()) continue;
    owned = as_found(place.host_path.text(), place.as_written);
    break;
  }
  std::string command = "sudo -u " + (owner.empty() ? "USER" : shell_word(owner)) + " tamberix";
  for (std::string_view arg : args) command.append(" ").append(shell_word(arg));
  report.line("");
  report.line("Checked as root, who may read and write where the BBS's own user may not: check "
              "as the user the BBS runs tamberix as" +
              (owner.empty() ? " (USER below)" : " (" + owner + " owns " + in_quotes(owned) + ")") +
              ":");
  report.line("  " + command);
}

}  // namespace

bool is_setup_check(std::span<const std::string_view> args) {
  return (args.size() == 2 || args.size() == 3) && args[0] == CHECK_OPTION;
}

int run_setup_check(std::span<const std::string_view> args, std::FILE* out) {
  const std::string_view host_argument = args[1];
  const std::string_view callsign_argument = args.size() > 2 ? args[2] : std::string_view();
  Report report(out);
  const platform::UserIdentity user = platform::running_user();
  report.line("tamberix " + std::string(platform::project_version()) +
              " setup check: HOST_DIR " + in_quotes(host_argument) +
              (args.size() > 2 ? ", CALLSIGN " + in_quotes(callsign_argument) : ""));
  report.line("Checked as " + checked_as(user) +
              ": what can be read or written is told for this user.");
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
  const Written written(settings, origins);

  check_settings(report, settings, written, origins, argument_callsign);

  report.line("");
  report.line("On disk:");
  show_host_directory(report, host_argument);
  check_mail_file(report, settings, written, origins);
  check_info_files(report, settings, written, origins);
  report.print_relative_note();

  report.print_findings();
  if (user.is_root) advise_root(report, args, settings, written);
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
