/*
 * Makes the name a save chooser returns agree with the file kind selected in it. The kind's
 * patterns are cut out of the filter text, the typed name is completed from them, and the chooser
 * is shown again when completion lands on an existing file the user was not asked about.
 */
#include "platform/core/chosen_kind.h"

#include "platform/core/paths.h"
#include "platform/core/regular_file.h"
#include "platform/core/services.h"

#include <filesystem>

namespace {

std::vector<CString> split(const CString& text, char16_t sign)
{
    std::vector<CString> parts;
    int start = 0;
    for (int i = 0; i <= text.GetLength(); ++i)
        if (i == text.GetLength() || text[i] == sign) {
            // Empty parts are kept and the end of the text closes the last one, so labels and
            // patterns hold their alternating places.
            parts.push_back(text.Mid(start, i - start));
            start = i + 1;
        }
    return parts;
}

// The extensions of the chosen kind's patterns ("*.csv" gives "csv", "*.*"
// gives "*"), in their order.
std::vector<CString> kind_extensions(const FileChoice& choice)
{
    const std::vector<CString> parts = split(choice.filter, u'|');
    // Labels sit at even places and patterns at odd ones, and the index counts from 1: index 2
    // gives 2 * 1 + 1 = 3, the second pattern. Zero or less is taken as the first kind.
    const size_t pattern = 2 * static_cast<size_t>(choice.filter_index > 0 ? choice.filter_index - 1 : 0) + 1;
    std::vector<CString> extensions;
    if (pattern >= parts.size())
        return extensions;
    for (CString p : split(parts[pattern], u';')) {
        p.Trim();
        if (p.Left(2) == CString(u"*.") && p.GetLength() > 2)
            extensions.push_back(p.Mid(2));
    }
    return extensions;
}

} // namespace

CString name_of_chosen_kind(const CString& path, const FileChoice& choice)
{
    std::vector<CString> extensions = kind_extensions(choice);
    if (extensions.empty() && !choice.default_extension.IsEmpty())
        extensions.push_back(choice.default_extension.Left(1) == CString(u".") ? choice.default_extension.Mid(1)
                                                                               : choice.default_extension);
    if (extensions.empty())
        return path;
    const CString name = path.Mid(path.ReverseFind(u'/') + 1);
    for (const CString& e : extensions) {
        if (e == CString(u"*"))
            return path;
        const CString end = u"." + e;
        // The name must be longer than the extension, so a file called just ".csv" still gets one
        // added.
        if (name.GetLength() > end.GetLength() && name.Right(end.GetLength()).CompareNoCase(end) == 0)
            return path;
    }
    return path + u"." + extensions.front();
}

bool choose_file_to_save(FileChoice& choice, std::vector<CString>& chosen)
{
    choice.open = false;
    if (!ui_services().choose_file(choice, chosen) || chosen.empty())
        return false;
    CString path = name_of_chosen_kind(chosen.front(), choice);
    std::error_code absent;
    // The loop ends when the completed name is the one the chooser returned, or when nothing
    // exists there. symlink_status does not follow links, so a dangling link also counts as
    // existing.
    while (choice.overwrite_prompt && path != chosen.front() &&
           std::filesystem::exists(std::filesystem::symlink_status(to_fs_path(path), absent))) {
        propose_file(choice, path);
        if (!ui_services().choose_file(choice, chosen) || chosen.empty())
            return false;
        path = name_of_chosen_kind(chosen.front(), choice);
    }
    chosen = {path};
    // Replaced only when the user confirmed it (the chooser asks).
    if (choice.overwrite_prompt)
        release_unread_file(path);
    return true;
}

void propose_file(FileChoice& choice, const CString& path)
{
    const int slash = path.ReverseFind(u'/');
    // A bare name has no slash and leaves the folder as it was.
    if (slash > 0)
        choice.folder = path.Left(slash);
    choice.file_name = path.Mid(slash + 1);
}
