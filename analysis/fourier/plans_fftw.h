#pragma once
// FFTW set-up shared by every Fourier transform of the analysis: its worker
// threads, the planning mode, one cache of plans per size and direction, and
// the wisdom file that keeps FFTW's planning knowledge across runs.
//
// FFTW's planner is not thread-safe; every call to it goes through this file
// under one lock. Executing a cached plan on new arrays (fftw_execute_dft) is
// thread-safe, so transforms of the same size on several threads share a plan.

#include "platform/core/cstring.h"

#include <fftw3.h>

#include <cstddef>
#include <string_view>

// Planning used for the plans made from now on. By default plans are measured
// (FFTW_MEASURE) and run on as many threads as the machine has processors.
// estimation: FFTW_ESTIMATE plans, which need no trial runs and are the same
// on every machine; fils: worker threads per transform (at least 1; 0 gives
// the number of processors).
void fixe_planification_fftw(bool estimation, int fils);

// The in-place two-dimensional plan of `hauteur` rows of `largeur` complex
// values, forward (signe FFTW_FORWARD) or backward (FFTW_BACKWARD), made once
// per size, direction and planning mode and kept until the end of the run.
// Execute it with fftw_execute_dft(plan, tampon, tampon) on a buffer from
// fftw_malloc. Throws std::bad_alloc when FFTW cannot make it.
fftw_plan plan_fftw(int largeur, int hauteur, int signe);

// Destroys every cached plan and forgets the wisdom, as at the start of a
// run without a wisdom file (benchmarks). No transform object may exist.
void oublie_plans_fftw();

// Start-up: sets FFTW's threads up and feeds it the wisdom file. False when
// the file cannot be opened (a first run) or is not exactly in the form FFTW
// writes (damaged): such a file is not read, and is written again at once
// with the wisdom of this run; planning works either way.
bool importe_wisdom_fftw(const CString& chemin);

// Wisdom files are a few kilobytes; larger ones are refused unread.
inline constexpr std::size_t TAILLE_MAX_WISDOM = 1 << 22;
// True when `texte` has exactly the form of FFTW's wisdom export, every
// field within the range FFTW's reader takes.
bool wisdom_fftw_conforme(std::string_view texte);
// Writes FFTW's wisdom to the file whole or not at all; nothing is reported
// when it cannot be written.
void exporte_wisdom_fftw(const CString& chemin);
