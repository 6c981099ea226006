#pragma once

// The day's dollar rate as the records convert with it. It belongs to the data layer so that records
// and the Store read it without knowing the service that fetches it; the rate service (Tasa, which
// derives from this) is the one writer, and tests set it directly.
struct TasaVigente {
    // Bolívares per dollar: the known rate, or 0 while none is known.
    static inline double actual = 0;
};
