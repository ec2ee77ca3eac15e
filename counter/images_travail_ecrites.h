#pragma once
// The working pictures a document wrote, so that a picture asked again at
// the same name with the same pixels (the SAVE after its COUNT, a count
// made again) keeps the file written then instead of being encoded again,
// which is most of a SAVE's time on a large plate. The file is kept only
// while it is the very file this run wrote there (the written-files record:
// not replaced, rewritten, cut or linked since); else it is written anew.

#include "platform/core/cstring.h"

#include <vector>

class CSimple_image_DIB;

class ImagesTravailEcrites {
public:
    // `image` as a PNG file at `chemin`: the size of the file that holds it
    // there, or 0 when it could not be written (errno says why).
    int enregistre(const CSimple_image_DIB& image, const CString& chemin);

private:
    struct Ecrite {
        CString chemin;
        CString empreinte;
        int taille = 0;
    };
    // A document writes a few names (pictures A and B of its sample).
    std::vector<Ecrite> m_ecrites;
};
