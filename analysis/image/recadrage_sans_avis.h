#pragma once
// While one lives on this thread, an imported picture that is not square is
// cropped without the notice: a batch of pictures must not wait for a click
// on each.

class CRecadrageSansAvis {
public:
    CRecadrageSansAvis();
    ~CRecadrageSansAvis();
    CRecadrageSansAvis(const CRecadrageSansAvis&) = delete;
    CRecadrageSansAvis& operator=(const CRecadrageSansAvis&) = delete;

private:
    bool m_avant;
};
