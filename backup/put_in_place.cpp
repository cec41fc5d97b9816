#include "backup/put_in_place.h"

#include "platform/suite_path.h"

#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

namespace tavro::backup {

namespace fs = std::filesystem;

namespace {

bool is_folder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

bool entry_exists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A copy of one file with its permission bits and time; no half copy is left behind.
bool copy_one_file(const fs::path& from, const fs::path& to, std::error_code& error)
{
    const auto fail = [&error](int code) {
        error = std::error_code(code, std::generic_category());
        return false;
    };
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(errno);
    struct stat st;
    if (::fstat(in, &st) != 0) {
        const int code = errno;
        ::close(in);
        return fail(code);
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(code);
    }
    std::vector<char> buffer(1 << 16);
    int code = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            code = n < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < n && !code;) {
            const ssize_t w = ::write(out, buffer.data() + done, std::size_t(n - done));
            if (w < 0 && errno != EINTR)
                code = errno;
            done += w > 0 ? w : 0;
        }
        if (code)
            break;
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (!code && (::fchmod(out, st.st_mode & 07777) != 0 || ::futimens(out, times) != 0))
        code = errno;
    if (::close(out) != 0 && !code)
        code = errno;
    ::close(in);
    if (code) {
        ::unlink(to.c_str());
        return fail(code);
    }
    return true;
}

// A name as Windows compares it, letter case aside. Names that are not UTF-8 (a Windows
// workstation's code page) fold their ASCII letters only, so such a name and its UTF-8 twin
// stay two names.
std::string folded(const std::string& name)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArrayView(name.data(), qsizetype(name.size())));
    if (!utf8.hasError())
        return 'u' + text.toCaseFolded().toStdString();
    std::string ascii = name;
    std::transform(ascii.begin(), ascii.end(), ascii.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return 'b' + ascii;
}

// The entries of one folder of `to` by their folded names, so that an entry finds the live one
// of its name in any case.
class live_names {
public:
    explicit live_names(const fs::path& folder)
    {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            add(it->path().filename());
    }

    void add(const fs::path& name) { m_names[folded(name.native())].push_back(name); }

    // Every live entry of that name in any case, the one of exactly that name first.
    std::vector<fs::path> named(const fs::path& name) const
    {
        const auto it = m_names.find(folded(name.native()));
        if (it == m_names.end())
            return {};
        std::vector<fs::path> found = it->second;
        std::stable_partition(found.begin(), found.end(), [&name](const fs::path& n) { return n == name; });
        return found;
    }

private:
    std::map<std::string, std::vector<fs::path>> m_names;
};

// Puts the entries in and remembers each step, so that a failure can undo them. An entry takes
// the place, and the name, of the live entry of its name in any case; others of that name in
// another case go aside with it, so no folder is left with two names that differ in case only.
class mover {
public:
    mover(const fs::path& from, const fs::path& to, const fs::path& aside, int journal)
        : m_from(from), m_to(to), m_aside(aside), m_journal(journal)
    {
    }

    // The entries of `from`/`source` into `to`/`target`.
    bool put_children(const fs::path& source, const fs::path& target)
    {
        std::error_code ec;
        std::vector<fs::path> names;
        for (fs::directory_iterator it(m_from / source, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename());
        if (ec)
            return failed(source, ec);
        std::sort(names.begin(), names.end());
        live_names live(m_to / target);
        for (const fs::path& name : names) {
            std::vector<fs::path> in_place = live.named(name);
            const fs::path kept_name = in_place.empty() ? name : in_place.front();
            if (!put(source / name, target / kept_name, in_place))
                return false;
            if (in_place.empty())
                live.add(kept_name);
        }
        return true;
    }

    void undo()
    {
        std::error_code ec;
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step) {
            const fs::path target = m_to / step->target;
            switch (step->kind) {
            case step_kind::renamed:
                fs::rename(target, m_from / step->source, ec);
                break;
            case step_kind::copied:
                fs::remove(target, ec);
                break;
            case step_kind::made_folder:
                fs::remove(target, ec); // only when empty again
                break;
            case step_kind::set_aside:
                fs::rename(m_aside / step->target, m_to / step->source, ec);
                break;
            }
            if (ec)
                m_undone_whole = false;
        }
    }

    const std::string& failed_entry() const { return m_failed; }
    std::error_code error() const { return m_error; }
    bool undone_whole() const { return m_undone_whole; }

private:
    enum class step_kind { renamed, copied, made_folder, set_aside };
    // Paths relative to `from` and `to`; for an entry set aside, to `to` and `aside`.
    struct step {
        step_kind kind;
        fs::path source;
        fs::path target;
    };

    bool failed(const fs::path& relative, std::error_code ec)
    {
        m_failed = relative.generic_string();
        m_error = ec;
        return false;
    }

    // A live entry in the way goes aside, at the same relative place. An archive with two names
    // that differ in case only sets its own first twin aside there too: a name set aside twice
    // takes a free name, so that the first one, perhaps the live file, is never replaced.
    bool set_aside(const fs::path& relative)
    {
        fs::path kept = relative;
        for (int n = 2; entry_exists(m_aside / kept); ++n)
            kept = relative.parent_path() / (relative.filename().native() + '~' + std::to_string(n));
        std::error_code ec;
        fs::create_directories((m_aside / kept).parent_path(), ec);
        write_journal(m_journal, journal_step::set_aside, relative, kept);
        if (!ec)
            fs::rename(m_to / relative, m_aside / kept, ec);
        if (ec)
            return failed(relative, ec);
        m_steps.push_back({step_kind::set_aside, relative, kept});
        return true;
    }

    // `in_place`: the live entries of the target's name in any case, the one it keeps first.
    bool put(const fs::path& relative, const fs::path& target_relative, const std::vector<fs::path>& in_place)
    {
        const fs::path source = m_from / relative;
        const fs::path target = m_to / target_relative;
        const bool folder = is_folder(source);
        for (std::size_t i = 0; i < in_place.size(); ++i) {
            const fs::path live = target_relative.parent_path() / in_place[i];
            // A folder goes into the live folder of its name; a second one of that name in
            // another case goes aside.
            if (i == 0 && folder && is_folder(m_to / live))
                continue;
            if (!set_aside(live))
                return false;
        }
        if (folder && is_folder(target))
            return put_children(relative, target_relative);
        std::error_code ec;
        write_journal(m_journal, journal_step::renamed, target_relative);
        fs::rename(source, target, ec);
        if (!ec) {
            m_steps.push_back({step_kind::renamed, relative, target_relative});
            return true;
        }
        if (ec != std::errc::cross_device_link)
            return failed(target_relative, ec);
        // Another file system: a copy, and the source stays until all is in place.
        if (folder) {
            write_journal(m_journal, journal_step::made_folder, target_relative);
            fs::create_directory(target, source, ec);
            if (ec)
                return failed(target_relative, ec);
            m_steps.push_back({step_kind::made_folder, relative, target_relative});
            return put_children(relative, target_relative);
        }
        write_journal(m_journal, journal_step::copied, target_relative);
        if (!copy_one_file(source, target, ec))
            return failed(target_relative, ec);
        m_steps.push_back({step_kind::copied, relative, target_relative});
        return true;
    }

    fs::path m_from;
    fs::path m_to;
    fs::path m_aside;
    std::vector<step> m_steps;
    int m_journal;
    std::string m_failed;
    std::error_code m_error;
    bool m_undone_whole = true;
};

// The highest folder of `path` that is not there; empty when it is.
fs::path first_missing(const fs::path& path)
{
    fs::path missing;
    for (fs::path at = path; !at.empty() && at != at.root_path() && !entry_exists(at); at = at.parent_path())
        missing = at;
    return missing;
}

// Removes `folder` and the folders above it up to `top`, each only while it is empty.
void remove_made_folders(fs::path folder, const fs::path& top)
{
    std::error_code ec;
    for (; !folder.empty() && fs::remove(folder, ec); folder = folder.parent_path()) {
        if (folder == top)
            return;
    }
}

bool bring_back_below(const fs::path& aside, const fs::path& folder, const fs::path& relative)
{
    std::error_code ec;
    bool whole = true;
    for (fs::directory_iterator it(aside / relative, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = relative / it->path().filename();
        std::error_code moved;
        if (!entry_exists(folder / entry))
            fs::rename(aside / entry, folder / entry, moved);
        else if (is_folder(aside / entry) && is_folder(folder / entry))
            whole = bring_back_below(aside, folder, entry) && whole;
        else
            whole = false;
        whole = whole && !moved;
    }
    return whole && !ec;
}

} // namespace

bool bring_back(const fs::path& aside, const fs::path& folder)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    if (!entry_exists(aside))
        return true;
    const bool whole = bring_back_below(aside, folder, fs::path());
    std::error_code ec;
    if (whole)
        fs::remove_all(aside, ec);
    return whole;
}

bool set_all_aside(const fs::path& folder, const fs::path& aside, std::string& failed, std::error_code& error,
                   const std::function<bool(const fs::path& name)>& stays)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    std::vector<fs::path> names;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path name = it->path().filename();
        if (name != aside.filename() && !(stays && stays(name)))
            names.push_back(name);
    }
    if (!error)
        fs::create_directory(aside, error);
    if (error)
        return false;
    for (const fs::path& name : names) {
        fs::rename(folder / name, aside / name, error);
        if (error) {
            failed = name.generic_string();
            bring_back(aside, folder);
            return false;
        }
    }
    return true;
}

placement put_in_place(const fs::path& from, const fs::path& to, const fs::path& aside, int journal)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    placement result;
    const fs::path made = first_missing(to);
    std::error_code ec;
    fs::create_directories(to, ec);
    mover m(from, to, aside, journal);
    if (!ec && m.put_children(fs::path(), fs::path())) {
        result.placed = true;
        return result;
    }
    result.failed = ec ? std::string() : m.failed_entry();
    result.error = ec ? ec : m.error();
    m.undo();
    result.folder_as_it_was = bring_back(aside, to) && m.undone_whole();
    // A folder that was not there before goes again, with those made above it.
    if (!made.empty())
        remove_made_folders(to, made);
    return result;
}

void write_journal(int journal, journal_step step, const fs::path& first, const fs::path& second)
{
    if (journal < 0)
        return;
    // Names may hold any byte but NUL; a record is its kind and two names, each ended by NUL.
    std::string record(1, char(step));
    record += first.native();
    record += '\0';
    record += second.native();
    record += '\0';
    if (::lseek(journal, 0, SEEK_END) < 0)
        return;
    for (std::size_t done = 0; done < record.size();) {
        const ssize_t n = ::write(journal, record.data() + done, record.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

journal_recovery undo_journal(const fs::path& folder, const std::string& journal)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    struct record {
        journal_step step;
        fs::path first;
        fs::path second;
    };
    std::vector<record> records;
    for (std::size_t at = 0; at < journal.size();) {
        const std::size_t end_first = journal.find('\0', at + 1);
        const std::size_t end_second = end_first == std::string::npos ? end_first : journal.find('\0', end_first + 1);
        if (end_second == std::string::npos)
            break; // the record being written when the run was killed: its step was not taken
        records.push_back({journal_step(journal[at]), journal.substr(at + 1, end_first - at - 1),
                           journal.substr(end_first + 1, end_second - end_first - 1)});
        at = end_second + 1;
    }
    journal_recovery result;
    // The extracted copy of a killed run goes: only a folder of a work folder's name, never a link.
    for (const record& r : records) {
        const fs::path work = r.first.has_filename() ? r.first : r.first.parent_path();
        const std::string name = work.filename().native();
        std::error_code ec;
        if (r.step == journal_step::work_folder && work.is_absolute() && name.starts_with('~') &&
            name.find(".restore") != std::string::npos && fs::is_directory(fs::symlink_status(work, ec)))
            fs::remove_all(work, ec);
    }
    std::erase_if(records, [](const record& r) { return r.step == journal_step::work_folder; });
    // Only names inside the folder are ever undone: a damaged record names nothing outside it.
    const auto inside = [](const fs::path& relative) {
        if (relative.empty() || relative.is_absolute())
            return false;
        for (const fs::path& part : relative) {
            if (part == ".." || part == ".")
                return false;
        }
        return true;
    };
    fs::path aside;
    bool finished = false;
    for (const record& r : records) {
        if (r.step == journal_step::aside && inside(r.first) && aside.empty())
            aside = folder / r.first;
        finished = finished || r.step == journal_step::finished;
    }
    result.aside = aside;
    std::error_code ec;
    if (finished) {
        if (!aside.empty())
            fs::remove_all(aside, ec);
        result.outcome = ec ? journal_outcome::not_whole : journal_outcome::finished;
        return result;
    }
    if (records.empty())
        return result;
    bool whole = true;
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        if (!inside(r->first))
            continue;
        const fs::path target = folder / r->first;
        ec.clear();
        switch (r->step) {
        case journal_step::renamed:
        case journal_step::copied:
            // Each came from the archive into a place whose live entry had gone aside first.
            fs::remove_all(target, ec);
            break;
        case journal_step::made_folder:
            if (is_folder(target))
                fs::remove(target, ec); // empty by now: its entries were undone first
            break;
        case journal_step::set_aside:
            if (!aside.empty() && inside(r->second) && entry_exists(aside / r->second) && !entry_exists(target))
                fs::rename(aside / r->second, target, ec);
            break;
        default:
            break;
        }
        whole = whole && !ec;
    }
    // What the emptying set aside comes back to where nothing of its name stands.
    if (!aside.empty())
        whole = bring_back(aside, folder) && whole;
    result.outcome = whole ? journal_outcome::rolled_back : journal_outcome::not_whole;
    return result;
}

} // namespace tavro::backup
