#pragma once
// Whole text files, line by line or as one text, into and out of edit and
// list boxes; with no file name the file dialog asks for one. 8-bit files are
// read as UTF-8 when valid, else as Windows-1252, and written as UTF-8.
// Every operation returns false on failure with the system's reason in
// GetErrorMessage(). Files are written whole (temporary file, then rename).

#include "platform/core/cstring.h"

#include <vector>

class CEdit;
class CListBox;

class CTextFile {
public:
    explicit CTextFile(const CString& extension = CString(), const CString& end_of_line = u"\n");
    virtual ~CTextFile();

    // Asks for a file to open (save false) or to write (save true); false
    // when cancelled.
    virtual bool GetFilename(bool save, CString& path);

    bool ReadTextFile(CString& path, std::vector<CString>& lines);
    // The lines joined with the end of line.
    bool ReadTextFile(CString& path, CString& text);
    // Every line followed by the end of line.
    bool WriteTextFile(CString& path, const std::vector<CString>& lines);
    bool WriteTextFile(CString& path, const CString& text);
    // At the end of the file, which is created when absent.
    bool AppendFile(CString& path, const CString& text);
    bool AppendFile(CString& path, const std::vector<CString>& lines);

    bool Load(CString& path, CEdit* edit);
    // Every non-empty line becomes an item.
    bool Load(CString& path, CListBox* list);
    bool Save(CString& path, CEdit* edit);
    bool Save(CString& path, CListBox* list);

    CString GetErrorMessage() const { return m_error; }

    // The file dialog's filter for an extension ("" gives none).
    static CString filtre(const CString& extension);

private:
    bool prepare(CString& path, bool save);
    bool lit_octets(const CString& path, std::string& octets);
    bool ecrit_octets(const CString& path, const std::string& octets);
    bool ajoute_octets(const CString& path, const std::string& octets);
    void erreur_systeme(int code);

    CString m_error;
    CString m_extension;
    CString m_end_of_line;
};
