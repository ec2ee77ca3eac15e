#pragma once
// The PDF documents the program writes: one libharu document with
// compression, a one-column layout, the Japanese and simplified-Chinese fonts
// and encodings, the UTF-8 encoding (for the TrueType font of texts no
// standard font shows), and landscape A4 pages of 842 x 595 points.
//
// libharu's errors never throw: the first one is recorded (code, detail) and
// libharu refuses further work on the document. The caller checks ok() or
// the result of save(), and reports a failure once (error_text). Saving
// writes the whole document to a temporary file in the target folder, then
// renames it: a failed export leaves no file.

#include "platform/core/cstring.h"

#include <hpdf.h>

class CDocumentPdf {
public:
    // `language`: the user-interface language code, which sets the document's
    // current encoder. `compression` off only where tests read the content.
    explicit CDocumentPdf(const CString& language = u"ENU", bool compression = true);
    ~CDocumentPdf();
    CDocumentPdf(const CDocumentPdf&) = delete;
    CDocumentPdf& operator=(const CDocumentPdf&) = delete;

    // No error so far.
    bool ok() const { return m_doc != nullptr && m_error == 0; }
    HPDF_Doc& doc() { return m_doc; }
    // A new landscape A4 page; null after an error.
    HPDF_Page add_page();
    // Writes the document to `path`; false (and nothing written) after any
    // error, the save's own included.
    bool save(const CString& path);
    // The whole document in memory; empty after an error.
    std::string bytes();

    unsigned long error_code() const { return m_error; }
    unsigned long error_detail() const { return m_detail; }
    // The text of the failure for the caller's message box.
    CString error_text() const;

    // Records the first error of a document (libharu's error handler).
    static void on_error(HPDF_STATUS error, HPDF_STATUS detail, void* self);

private:
    void fail(unsigned long code, unsigned long detail);

    HPDF_Doc m_doc = nullptr;
    unsigned long m_error = 0;
    unsigned long m_detail = 0;
    bool m_file_error = false;
    CString m_file_error_text;
};

// The failure of a PDF file `nom` for its message box: the file's name with
// the system's text for the file errors, the library's numbers otherwise.
CString texte_erreur_pdf(const CDocumentPdf& document, const CString& nom);

// The encoder a language writes with: "JPN" 90msp-RKSJ-H, "CHS" GB-EUC-H,
// "RUS" CP1251, any other ISO8859-15.
const char* encodeur_langue(const CString& language);
