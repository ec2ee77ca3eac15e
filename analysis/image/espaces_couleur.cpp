/*
 * Converts colours between COLORREF and HSL, HSV or L*a*b*, and derives display colours and
 * colour-name indexes from them. The derived colours measure the input in both HSV and HSL, sort
 * it into greyish or coloured and light or dark, overwrite some components and convert back. HSL
 * and HSV share one hue computation, which needs a colour with some spread between its channels,
 * so greys are settled before it is called. The functions keep no state between calls.
 */
#include "analysis/image/espaces_couleur.h"

#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

struct Canaux {
    int r, g, b, max, min, delta;
};

Canaux canaux(COLORREF couleur)
{
    Canaux c;
    c.r = GetRValue(couleur);
    c.g = GetGValue(couleur);
    c.b = GetBValue(couleur);
    c.max = std::max({c.r, c.g, c.b});
    c.min = std::min({c.r, c.g, c.b});
    c.delta = c.max - c.min;
    return c;
}

// Hue in whole degrees, shared by HSL and HSV; red is tested first.
float teinte(const Canaux& c)
{
    // delta must not be zero; both callers return early for greys. The result lies in 0..359.
    // Magenta (255, 0, 255) takes the red branch: (0 - 255) / 255 = -1, so -60 degrees, brought to
    // 300.
    const double delta = c.delta;
    double h;
    if (c.r == c.max)
        h = (c.g - c.b) / delta;
    else if (c.g == c.max)
        h = (c.b - c.r) / delta + 2;
    else
        h = (c.r - c.g) / delta + 4;
    int degres = to_int_trunc(60 * h);
    if (degres < 0)
        degres += 360;
    return static_cast<float>(degres);
}

BYTE octet_canal(double valeur)
{
    // The mask wraps and does not clamp: 1.0 gives 255, but a product reaching 256 would give 0.
    return static_cast<BYTE>(to_int_trunc(valeur * 255) & 0xFF);
}

}  // namespace

void rgb_vers_hsl(COLORREF couleur, CComposantes_couleur& hsl)
{
    const Canaux c = canaux(couleur);
    const int clarte = to_int_trunc(100.0 * (c.max + c.min) / 510);
    hsl[1] = static_cast<float>(clarte);
    // A grey has no hue. Leaving here also avoids dividing by zero below: m is 0 for black and 2 -
    // m is 0 for white.
    if (c.delta == 0) {
        hsl[0] = 0;
        hsl[2] = 0;
        return;
    }
    const double m = (c.max + c.min) / 255.0;
    // The branch depends on the truncated lightness. With max 255 and min 2 it is 50.39, cut to
    // 50, so the dark formula applies and gives 98, where the light one would give about 100.
    const double saturation = clarte > 50 ? 100.0 * c.delta / 255 / (2 - m) : 100.0 * c.delta / 255 / m;
    hsl[2] = static_cast<float>(to_int_trunc(saturation));
    hsl[0] = teinte(c);
}

void rgb_vers_hsv(COLORREF couleur, CComposantes_couleur& hsv)
{
    const Canaux c = canaux(couleur);
    // Unlike hue and saturation, the value keeps its fraction, and est_grisatre and the thresholds
    // on it see that fraction.
    hsv[2] = static_cast<float>(100.0 * c.max / 255);
    if (c.delta == 0) {
        hsv[0] = 0;
        hsv[1] = 0;
        return;
    }
    // max cannot be 0 here, since delta is not.
    hsv[1] = static_cast<float>(to_int_trunc(100.0 * (c.delta / 255.0) / (c.max / 255.0)));
    hsv[0] = teinte(c);
}

// Gives one channel, between p and q, for position t on a hue circle of length 1. Callers shift t
// by a third at most, so a single wrap either way is enough.
double composante_teinte(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (6 * t < 1)
        return p + (q - p) * 6 * t;
    if (2 * t < 1)
        return q;
    if (3 * t < 2)
        return p + (q - p) * (2.0 / 3.0 - t) * 6;
    return p;
}

COLORREF hsl_vers_rgb(const CComposantes_couleur& hsl)
{
    const double teinte_ = hsl[0];
    const double clarte = hsl[1];
    const double saturation = hsl[2];
    const double l = clarte / 100;
    if (saturation == 0) {
        const BYTE v = octet_canal(l);
        return RGB(v, v, v);
    }
    // q is still in percent when p is derived from it, so it is scaled down only afterwards. Hue
    // 0, lightness 50, saturation 100 give q = 100, p = 0, then q = 1: red gets 255, green and
    // blue 0.
    double q = l < 0.5 ? clarte * (1 + saturation / 100) : clarte + saturation - l * saturation;
    const double p = (2 * clarte - q) / 100;
    q /= 100;
    const double h = teinte_ / 360;
    return RGB(octet_canal(composante_teinte(p, q, h + 1.0 / 3.0)), octet_canal(composante_teinte(p, q, h)),
               octet_canal(composante_teinte(p, q, h - 1.0 / 3.0)));
}

COLORREF hsv_vers_rgb(const CComposantes_couleur& hsv)
{
    const float valeur = hsv[2];
    if (hsv[1] == 0) {
        const BYTE v = static_cast<BYTE>(to_int_trunc(valeur / 100.0f * 255.0f) & 0xFF);
        return RGB(v, v, v);
    }
    const double v = valeur / 100.0;
    const double s = hsv[1] / 100.0;
    float k = hsv[0] / 360.0f * 6.0f;
    // Hue 360 is hue 0 again. Left at 6 it would fall into the default case with f = 0 and q = v,
    // giving magenta instead of red.
    if (k == 6.0f)
        k = 0;
    const int i = to_int_trunc(k);
    // Position within the sector. Hue 90 at full saturation and value gives k = 1.5, i = 1, f =
    // 0.5, so q = 0.5 and the colour is (127, 255, 0).
    const double f = k - static_cast<float>(i);
    const double p = (1 - s) * v;
    const double q = (1 - s * f) * v;
    const double t = (1 - (1 - f) * s) * v;
    double r, g, b;
    switch (i) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    return RGB(octet_canal(r), octet_canal(g), octet_canal(b));
}

int rgb_vers_lab(COLORREF couleur)
{
    const double r = GetRValue(couleur) / 255.0;
    const double g = GetGValue(couleur) / 255.0;
    const double b = GetBValue(couleur) / 255.0;
    const double Y = 0.212656 * r + 0.715158 * g + 0.0721856 * b;
    // The last factors of X and Z are the reciprocals of 0.950429 and 1.0889 in lab_vers_rgb;
    // change them together.
    const double X = (0.412424 * r + 0.357579 * g + 0.180464 * b) * 1.05215645;
    const double Z = (0.0193324 * r + 0.119193 * g + 0.950444 * b) * 0.918358;
    const auto f = [](double t) { return t > 0.008856 ? std::pow(t, 1.0 / 3.0) : 7.787 * t + 16.0 / 116.0; };
    const double L = Y > 0.008856 ? 116 * std::pow(Y, 1.0 / 3.0) - 16 : 903.292 * Y;
    const double A = (f(X) - f(Y)) * 500;
    const double B = 200 * (f(Y) - f(Z));
    const int l8 = to_int_trunc(L + 0.5) & 0xFF;
    // a* and b* can be negative, and the mask keeps them as two's complement: -19 is stored as
    // 237. A reader must sign-extend these two bytes.
    const int a8 = to_int_trunc(A + 0.5) & 0xFF;
    const int b8 = to_int_trunc(B + 0.5) & 0xFF;
    return l8 | (a8 << 8) | (b8 << 16);
}

bool lab_vers_rgb(double L, double a, double b, COLORREF& couleur)
{
    const double fy = (L + 16) / 116;
    const double fx = fy + a / 500;
    const double fz = fy - b / 200;
    // 0.206893 cubed is 0.008856, so cube and straight line meet where they do in rgb_vers_lab.
    const auto g = [](double t) { return t > 0.206893 ? t * t * t : (t - 16.0 / 116.0) / 7.787; };
    const double Y = g(fy);
    const double X = g(fx) * 0.950429;
    const double Z = g(fz) * 1.0889;
    const double lineaire[3] = {
        3.24071 * X - 1.53726 * Y - 0.498571 * Z,
        -0.969258 * X + 1.87599 * Y + 0.0415557 * Z,
        0.0556352 * X - 0.203996 * Y + 1.05707 * Z,
    };
    int canal[3];
    for (int i = 0; i < 3; ++i) {
        const double c = lineaire[i];
        // Negative amounts take the linear side, which keeps them out of pow.
        const double v = c > 0.0031308 ? 255 * (1.055 * std::pow(c, 1 / 2.4) - 0.055) : 3294.6 * c;
        canal[i] = to_int_trunc(v);
        // Tested after truncation, so an overshoot smaller than one step still passes. The output
        // is assigned once all three channels fit.
        if (canal[i] < 0 || canal[i] > 255)
            return false;
    }
    couleur = RGB(canal[0], canal[1], canal[2]);
    return true;
}

namespace {

// A greyish colour: too little value times saturation to carry a hue.
bool est_grisatre(const CComposantes_couleur& hsv)
{
    // Both factors run to 100: saturation 20 with value 59 is greyish (1180), with value 60 it is
    // not (1200).
    return hsv[2] * hsv[1] < 1200;
}

}  // namespace

COLORREF couleur_contrastee(COLORREF couleur)
{
    CComposantes_couleur hsv, hsl;
    rgb_vers_hsv(couleur, hsv);
    rgb_vers_hsl(couleur, hsl);
    const float clarte = hsl[1];
    if (est_grisatre(hsv)) {
        // Light greys get a dark, saturated colour with the hue moved 10 degrees; dark ones get a
        // light neutral grey.
        if (clarte > 50) {
            hsl[0] += 10;
            if (hsl[0] >= 360)
                hsl[0] -= 360;
            hsl[1] = 25;
            hsl[2] = 80;
        } else {
            hsl[0] = 0;
            hsl[1] = 85;
            hsl[2] = 0;
        }
    } else {
        hsl[2] = 60;
        if (clarte > 40) {
            hsl[1] = clarte - 40;
        } else {
            // The quotient is negative, so subtracting it lightens further, and more so for darker
            // colours. Lightness 20 gives -180 / 27, cut to -6, hence 20 + 45 + 6 = 71.
            float nouvelle = clarte + 45 - static_cast<float>(to_int_trunc(-180.0 / (clarte + 7)));
            if (hsl[0] > 45 && hsl[0] < 150)
                nouvelle += 10;
            hsl[1] = std::min(nouvelle, 100.0f);
        }
    }
    return hsl_vers_rgb(hsl);
}

COLORREF couleur_vive(COLORREF couleur)
{
    CComposantes_couleur hsv, hsl;
    rgb_vers_hsv(couleur, hsv);
    rgb_vers_hsl(couleur, hsl);
    // The HSL lightness picks the case, but the HSV components are what is changed and converted.
    // The hue is kept except for dark greys; white has hue 0 and so becomes (229, 91, 91).
    if (est_grisatre(hsv)) {
        if (hsl[1] > 50) {
            hsv[1] = 60;
            hsv[2] = 90;
        } else {
            hsv[0] = 0;
            hsv[1] = 0;
            hsv[2] = 60;
        }
    } else if (hsl[1] > 40) {
        hsv[1] = 80;
        hsv[2] = 100;
    } else {
        hsv[1] = 100;
        hsv[2] = 80;
    }
    return hsv_vers_rgb(hsv);
}

int indice_couleur_nommee(COLORREF couleur)
{
    CComposantes_couleur hsv;
    rgb_vers_hsv(couleur, hsv);
    const float valeur = hsv[2];
    // Greys use indexes 0, 1, 14 and 15, leaving 2 to 13 for the hues.
    if (est_grisatre(hsv)) {
        if (valeur < 21)
            return 0;
        if (valeur < 55)
            return 1;
        if (valeur < 85)
            return 14;
        return 15;
    }
    static const int par_secteur[7] = {8, 12, 4, 6, 2, 10, 8};
    // Adding 30 centres each sector on its hue. Red straddles 0, so it has both the first and last
    // entries: hue 350 gives 380 / 60, sector 6, the same 8 as sector 0.
    const int secteur = std::clamp(to_int_trunc((hsv[0] + 30) / 60), 0, 6);
    // The entries are even, and a value above 67 takes the odd index after it. Hue 120 at value
    // 100 gives sector 2, entry 4, index 5.
    return par_secteur[secteur] + (valeur > 67 ? 1 : 0);
}
