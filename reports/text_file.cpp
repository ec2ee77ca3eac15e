/*
 * Moves whole text files between disk, strings and edit or list boxes. The public operations first
 * settle the path through prepare, which may ask the user, then pass bytes to the private read,
 * write and append helpers. Failures come back as false, with the text left in m_error, which each
 * operation clears at its start. Window overloads check their control, then reuse the plain text
 * or line overloads.
 */
#include "reports/text_file.h"
#include "platform/core/regular_file.h"

#include "model/rapports/modele_rapport.h"
#include "platform/core/chosen_kind.h"
#include "platform/core/error_report.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/services.h"
#include "platform/ui/controls.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int LONGUEUR_MAX_ERREUR = 256;
const char16_t* const ERREUR_FENETRE = u"Bad Window handle as parameter";

std::string utf8(const CString& s) { return utf16_to_utf8(s.view()); }

}  // namespace

CTextFile::CTextFile(const CString& extension, const CString& end_of_line)
    : m_extension(extension), m_end_of_line(end_of_line)
{
}

CTextFile::~CTextFile() = default;

// For "txt" this gives "txt-files (*.txt)|*.txt|All Files (*.*)|*.*||": label and pattern pairs
// split by bars, with a double bar at the end.
CString CTextFile::filtre(const CString& extension)
{
    if (extension.IsEmpty())
        return CString();
    return extension + u"-files (*." + extension + u")|*." + extension + u"|All Files (*.*)|*.*||";
}

// `path` is assigned only once a name has been chosen, so a cancelled dialog leaves the caller's
// value as it was.
bool CTextFile::GetFilename(bool save, CString& path)
{
    FileChoice choix;
    choix.open = !save;
    choix.overwrite_prompt = true;
    choix.filter = filtre(m_extension);
    choix.default_extension = m_extension;
    std::vector<CString> choisis;
    if (!(save ? choose_file_to_save(choix, choisis) : ui_services().choose_file(choix, choisis)) || choisis.empty())
        return false;
    path = choisis.front();
    return true;
}

void CTextFile::erreur_systeme(int code)
{
    m_error = system_error_text(code);
    if (m_error.GetLength() > LONGUEUR_MAX_ERREUR)
        m_error = m_error.Left(LONGUEUR_MAX_ERREUR);
}

// A path that is already filled skips the dialog; a chosen one is handed back through `path`.
// After a cancel the result is false with an empty m_error, which is how a caller tells it from a
// failure.
bool CTextFile::prepare(CString& path, bool save)
{
    m_error.Empty();
    return !path.IsEmpty() || GetFilename(save, path);
}

bool CTextFile::lit_octets(const CString& path, std::string& octets)
{
    int erreur = 0;
    if (!read_regular_file(utf8(path), octets, erreur)) {
        erreur_systeme(erreur);
        return false;
    }
    return true;
}

bool CTextFile::ecrit_octets(const CString& path, const std::string& octets)
{
    try {
        atomic_write(path, octets);
        return true;
    } catch (const CFileException& e) {
        // An exception without a positive system code is reported as EIO, so the message is never
        // looked up for zero or a negative number.
        erreur_systeme(e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : EIO);
        return false;
    }
}

// Appending reads the existing bytes and rewrites the whole file, so the cost grows with the
// file's size, not only with the added text.
bool CTextFile::ajoute_octets(const CString& path, const std::string& octets)
{
    std::string existant;
    int erreur = 0;
    // A missing file counts as empty and gets created; any other read error stops here, before the
    // existing content could be replaced by the new text alone.
    if (!read_regular_file(utf8(path), existant, erreur) && erreur != ENOENT) {
        erreur_systeme(erreur);
        return false;
    }
    return ecrit_octets(path, existant + octets);
}

bool CTextFile::ReadTextFile(CString& path, std::vector<CString>& lines)
{
    lines.clear();
    if (!prepare(path, false))
        return false;
    std::string octets;
    if (!lit_octets(path, octets))
        return false;
    lines = lignes_texte(decode_octets_modele(octets));
    return true;
}

// `text` is changed only after a successful read, whereas the line overload clears its result
// first.
bool CTextFile::ReadTextFile(CString& path, CString& text)
{
    std::vector<CString> lines;
    if (!ReadTextFile(path, lines))
        return false;
    text.Empty();
    // The separator goes between lines only: "a" and "b" give "a\nb" with the default end of line,
    // with none after the last.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += m_end_of_line;
        text += lines[i];
    }
    return true;
}

bool CTextFile::WriteTextFile(CString& path, const std::vector<CString>& lines)
{
    if (!prepare(path, true))
        return false;
    std::string octets;
    for (const CString& l : lines)
        octets += utf8(l) + utf8(m_end_of_line);
    return ecrit_octets(path, octets);
}

// The text is written as given, with no end of line added.
bool CTextFile::WriteTextFile(CString& path, const CString& text)
{
    if (!prepare(path, true))
        return false;
    return ecrit_octets(path, utf8(text));
}

bool CTextFile::AppendFile(CString& path, const CString& text)
{
    if (!prepare(path, true))
        return false;
    return ajoute_octets(path, utf8(text));
}

bool CTextFile::AppendFile(CString& path, const std::vector<CString>& lines)
{
    if (!prepare(path, true))
        return false;
    std::string octets;
    for (const CString& l : lines)
        octets += utf8(l) + utf8(m_end_of_line);
    return ajoute_octets(path, octets);
}

bool CTextFile::Load(CString& path, CEdit* edit)
{
    m_error.Empty();
    // Checked before the path is settled, so no dialog opens for a control that cannot be used.
    if (!edit || !edit->IsWindow()) {
        m_error = ERREUR_FENETRE;
        return false;
    }
    CString text;
    if (!ReadTextFile(path, text))
        return false;
    edit->SetWindowText(text);
    return true;
}

bool CTextFile::Load(CString& path, CListBox* list)
{
    m_error.Empty();
    if (!list || !list->IsWindow()) {
        m_error = ERREUR_FENETRE;
        return false;
    }
    std::vector<CString> lines;
    if (!ReadTextFile(path, lines))
        return false;
    // Blank lines are dropped, so loading a file into a list and saving it again does not restore
    // them.
    for (const CString& l : lines)
        if (!l.IsEmpty())
            list->AddString(l);
    return true;
}

bool CTextFile::Save(CString& path, CEdit* edit)
{
    m_error.Empty();
    if (!edit || !edit->IsWindow()) {
        m_error = ERREUR_FENETRE;
        return false;
    }
    return WriteTextFile(path, edit->GetWindowText());
}

bool CTextFile::Save(CString& path, CListBox* list)
{
    m_error.Empty();
    if (!list || !list->IsWindow()) {
        m_error = ERREUR_FENETRE;
        return false;
    }
    std::vector<CString> lines;
    for (int i = 0; i < list->GetCount(); ++i)
        lines.push_back(list->GetText(i));
    return WriteTextFile(path, lines);
}
