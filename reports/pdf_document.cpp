/*
 * Builds a PDF document with libharu and delivers it as bytes or as a file. The constructor sets
 * up fonts and encodings, pages are then added, and save() serialises through bytes() before it
 * touches the disk. Errors from the library's callback and from the methods' own checks meet in
 * fail(), and once one is recorded ok() turns false and the later calls return empty results.
 */
#include "reports/pdf_document.h"

#include "platform/core/error_report.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"

#include <cerrno>

namespace {

// Text of an impossible document, as the exports have always shown it.
const char16_t* const TEXTE_CREATION = u"error: cannot create PdfDoc object\n";
// Marks a document that was never created; error_text() answers it with the fixed text instead of
// the numbers.
constexpr unsigned long ERREUR_CREATION = 0xFFFF;

}  // namespace

const char* encodeur_langue(const CString& language)
{
    if (language.view() == u"JPN")
        return "90msp-RKSJ-H";
    if (language.view() == u"CHS")
        return "GB-EUC-H";
    if (language.view() == u"RUS")
        return "CP1251";
    return "ISO8859-15";
}

void CDocumentPdf::on_error(HPDF_STATUS error, HPDF_STATUS detail, void* self)
{
    if (self)
        static_cast<CDocumentPdf*>(self)->fail(error, detail);
}

void CDocumentPdf::fail(unsigned long code, unsigned long detail)
{
    // Zero means no error yet. Later errors are usually consequences of the first, so they must
    // not overwrite it.
    if (m_error != 0)
        return;
    m_error = code;
    m_detail = detail;
}

CDocumentPdf::CDocumentPdf(const CString& language, bool compression)
{
    // The handler receives `this`, so the object must stay at its address while the document
    // lives; copying is deleted for that reason.
    m_doc = HPDF_New(&CDocumentPdf::on_error, this);
    if (!m_doc) {
        fail(ERREUR_CREATION, 0);
        return;
    }
    // Every step stops at the first error: libharu refuses the rest anyway.
    if (HPDF_SetCompressionMode(m_doc, compression ? HPDF_COMP_ALL : HPDF_COMP_NONE) != HPDF_OK ||
        HPDF_SetPageLayout(m_doc, HPDF_PAGE_LAYOUT_ONE_COLUMN) != HPDF_OK || HPDF_UseJPFonts(m_doc) != HPDF_OK ||
        HPDF_UseJPEncodings(m_doc) != HPDF_OK || HPDF_UseCNSEncodings(m_doc) != HPDF_OK ||
        HPDF_UseCNSFonts(m_doc) != HPDF_OK || HPDF_UseUTFEncodings(m_doc) != HPDF_OK ||
        HPDF_SetCurrentEncoder(m_doc, encodeur_langue(language)) != HPDF_OK)
        fail(HPDF_GetError(m_doc) ? HPDF_GetError(m_doc) : HPDF_INVALID_DOCUMENT, HPDF_GetErrorDetail(m_doc));
}

CDocumentPdf::~CDocumentPdf()
{
    if (m_doc)
        HPDF_Free(m_doc);
}

HPDF_Page CDocumentPdf::add_page()
{
    if (!ok())
        return nullptr;
    HPDF_Page page = HPDF_AddPage(m_doc);
    if (!page || HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_LANDSCAPE) != HPDF_OK) {
        // If the handler has already recorded the error, this call changes nothing; it covers a
        // failure that reached no handler.
        fail(HPDF_GetError(m_doc) ? HPDF_GetError(m_doc) : HPDF_INVALID_PAGE, HPDF_GetErrorDetail(m_doc));
        return nullptr;
    }
    return page;
}

std::string CDocumentPdf::bytes()
{
    if (!ok())
        return {};
    if (HPDF_SaveToStream(m_doc) != HPDF_OK) {
        fail(HPDF_GetError(m_doc) ? HPDF_GetError(m_doc) : HPDF_INVALID_DOCUMENT, HPDF_GetErrorDetail(m_doc));
        return {};
    }
    std::string octets(HPDF_GetStreamSize(m_doc), '\0');
    HPDF_UINT32 taille = static_cast<HPDF_UINT32>(octets.size());
    const HPDF_STATUS s = HPDF_ReadFromStream(m_doc, reinterpret_cast<HPDF_BYTE*>(octets.data()), &taille);
    HPDF_ResetStream(m_doc);
    if ((s != HPDF_OK && s != HPDF_STREAM_EOF) || taille != octets.size()) {
        // The end of the stream is reported as an error too; what counts is
        // that every byte came back.
        if (taille != octets.size()) {
            fail(s ? s : HPDF_INVALID_DOCUMENT, 0);
            return {};
        }
        // Reading up to the end can raise an error through the handler. It is cleared here so that
        // ok() holds and save() can go on; the check on entry ensures that no earlier error is
        // lost.
        HPDF_ResetError(m_doc);
        m_error = 0;
    }
    return octets;
}

bool CDocumentPdf::save(const CString& path)
{
    if (!ok())
        return false;
    // The document is complete in memory before the write starts, so a failure here leaves the
    // target file untouched.
    const std::string octets = bytes();
    if (!ok() || octets.empty())
        return false;
    try {
        atomic_write(path, octets);
    } catch (const CFileException& e) {
        m_file_error = true;
        m_file_error_text = system_error_text(e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : EIO);
        // The detail carries the system's error number, which texte_erreur_pdf turns into text;
        // EIO stands in when the exception has no positive number.
        fail(HPDF_FILE_IO_ERROR, static_cast<unsigned long>(e.m_lOsError > 0 ? e.m_lOsError : EIO));
        return false;
    }
    return true;
}

CString CDocumentPdf::error_text() const
{
    if (m_error == ERREUR_CREATION)
        return TEXTE_CREATION;
    CString texte;
    texte.Format(u"ERROR PDF:\n error_no=%04X, detail_no=%d\n", static_cast<unsigned>(m_error),
                 static_cast<int>(m_detail));
    if (m_file_error)
        texte += m_file_error_text;
    return texte;
}

CString texte_erreur_pdf(const CDocumentPdf& document, const CString& nom)
{
    const unsigned long code = document.error_code();
    if (code == HPDF_FILE_OPEN_ERROR || code == HPDF_FILE_IO_ERROR) {
        const int erreur = document.error_detail() > 0 ? static_cast<int>(document.error_detail()) : EIO;
        return CString::Formatted(u"%s :\n%s", nom, system_error_text(erreur));
    }
    return document.error_text();
}

