#pragma once
// The automation layer through which the spreadsheet exports drive a
// spreadsheet: a dispatch interface answering a name lookup and an invoke,
// its values (VARIANT, two-dimensional arrays with lower bounds) and AutoWrap,
// the one call by member name that reports every failure in a message box.
//
// The types keep the numeric codes and the shapes the exports were written
// against (status codes, value types, call kinds); they are plain C++ here.

#include "platform/core/cstring.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

using HRESULT = std::int32_t;
using DISPID = std::int32_t;
using LCID = std::uint32_t;
using VARTYPE = std::uint16_t;

constexpr HRESULT statut_automation(std::uint32_t code) { return static_cast<HRESULT>(code); }
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_POINTER = statut_automation(0x80004003u);
inline constexpr HRESULT E_FAIL = statut_automation(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = statut_automation(0x8007000Eu);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = statut_automation(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = statut_automation(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = statut_automation(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = statut_automation(0x80020006u);
inline constexpr HRESULT DISP_E_EXCEPTION = statut_automation(0x80020009u);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = statut_automation(0x8002000Eu);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = statut_automation(0x80040154u);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Kinds of call, combinable as a member allows.
inline constexpr unsigned short DISPATCH_METHOD = 1;
inline constexpr unsigned short DISPATCH_PROPERTYGET = 2;
inline constexpr unsigned short DISPATCH_PROPERTYPUT = 4;
// The named argument that marks the value of a property put.
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
// The locale of every call: member names and values are read in US English.
inline constexpr LCID LOCALE_AUTOMATION = 1033;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_DATE = 7;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VARIANT = 12;
inline constexpr VARTYPE VT_ARRAY = 0x2000;

class IDispatch;
struct SAFEARRAY;

// One automation value. Only the member of its type is meaningful. Copies
// share an array and do not take a reference on an object.
struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    std::int32_t lVal = 0;
    double dblVal = 0;
    double date = 0;  // days since 30 December 1899, the time as a fraction
    bool boolVal = false;
    CString bstrVal;
    IDispatch* pdispVal = nullptr;
    std::shared_ptr<SAFEARRAY> parray;  // VT_ARRAY | VT_VARIANT

    static VARIANT texte(const CString& text);
    static VARIANT entier(std::int32_t value);
    static VARIANT reel(double value);
    static VARIANT date_ole(double serial);
    static VARIANT objet(IDispatch* object);
    static VARIANT tableau(std::shared_ptr<SAFEARRAY> array);
};

// A two-dimensional array of values, indexed (row, column) from its lower bounds.
struct SAFEARRAY {
    SAFEARRAY(long lignes, long colonnes, long ligne_basse = 1, long colonne_basse = 1);
    long lignes() const { return m_lignes; }
    long colonnes() const { return m_colonnes; }
    long ligne_basse() const { return m_ligne_basse; }
    long colonne_basse() const { return m_colonne_basse; }
    bool contient(long ligne, long colonne) const;
    // Throws std::out_of_range outside the bounds.
    VARIANT& at(long ligne, long colonne);
    const VARIANT& at(long ligne, long colonne) const;

private:
    // The place of a cell in m_valeurs; throws outside the bounds.
    std::size_t position(long ligne, long colonne) const;
    long m_lignes, m_colonnes, m_ligne_basse, m_colonne_basse;
    std::vector<VARIANT> m_valeurs;
};

// Clears a value; an object it holds is released.
void VariantClear(VARIANT* value);

// The serial date value of a calendar date and time (day 0 is 30 December 1899).
double date_ole(int annee, int mois, int jour, int heure = 0, int minute = 0, int seconde = 0);

struct DISPPARAMS {
    VARIANT* rgvarg = nullptr;  // last parameter first
    DISPID* rgdispidNamedArgs = nullptr;
    unsigned cArgs = 0;
    unsigned cNamedArgs = 0;
};

// An object driven by name: look a member up, then invoke it.
class IDispatch {
public:
    virtual unsigned long AddRef() = 0;
    // Deletes the object on its last reference.
    virtual unsigned long Release() = 0;
    virtual HRESULT GetIDsOfNames(const char16_t* const* names, unsigned count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID member, LCID lcid, unsigned short flags, DISPPARAMS* params, VARIANT* result) = 0;

protected:
    virtual ~IDispatch() = default;
};

// Calls member `ptName` of `pDisp` as a method, property get or property put
// (`autoType`), with `cArgs` values given last parameter first; the value
// returned goes to `pvResult` when given. Every failure is shown in a message
// box without owner and returned; 1 when no object was given. Never throws
// for a failed call; the argument values stay the caller's.
HRESULT AutoWrap(int autoType, VARIANT* pvResult, IDispatch* pDisp, const char16_t* ptName, int cArgs,
                 std::span<const VARIANT> args);

template <typename... Valeurs>
    requires(std::is_convertible_v<const Valeurs&, VARIANT> && ...)
HRESULT AutoWrap(int autoType, VARIANT* pvResult, IDispatch* pDisp, const char16_t* ptName, int cArgs,
                 const Valeurs&... args)
{
    const VARIANT valeurs[sizeof...(Valeurs) + 1] = {VARIANT(args)...};
    return AutoWrap(autoType, pvResult, pDisp, ptName, cArgs, std::span<const VARIANT>(valeurs, sizeof...(Valeurs)));
}
