// The readings the page has heard, per bench and relay, kept for an hour: the bench's page
// plots them all, the card's sparkline the last ten minutes.

export const KeepSecs = 3600;
export const SparkSecs = 600;

export class TReadings {
    constructor() {
        this.Relays = new Map(); // relay name -> {Times, Means, Mins, Maxes, TarV, TolV}
    }

    // One readings message, heard at atMs (the page's clock: a bench's clock may be off).
    Add(message, atMs) {
        const t = atMs / 1000;
        for (const r of message.Relays) {
            let series = this.Relays.get(r.Relay);
            if (!series) {
                series = {Times: [], Means: [], Mins: [], Maxes: [], TarV: r.TarV, TolV: r.TolV};
                this.Relays.set(r.Relay, series);
            }
            series.Times.push(t);
            series.Means.push(r.Mean);
            series.Mins.push(typeof r.Min === "number" ? r.Min : r.Mean);
            series.Maxes.push(typeof r.Max === "number" ? r.Max : r.Mean);
            series.TarV = r.TarV;
            series.TolV = r.TolV;
        }
        this.Trim(t - KeepSecs);
    }

    // Drops what is older than fromSecs; in batches, so a second's add moves no arrays.
    Trim(fromSecs) {
        for (const series of this.Relays.values()) {
            const old = FirstAtOrAfter(series.Times, fromSecs);
            if (old > 60 || (old > 0 && old === series.Times.length)) {
                for (const key of ["Times", "Means", "Mins", "Maxes"]) series[key].splice(0, old);
            }
        }
    }
}

// The index of the first time at or after t (times ascending).
export function FirstAtOrAfter(times, t) {
    let lo = 0;
    let hi = times.length;
    while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (times[mid] < t) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// The sparkline of one relay as points in a width x height box: the last SparkSecs up to
// nowSecs, right-aligned; the volts scaled as the band's bar does (the band its middle
// half), clamped to the box.
export function SparkPoints(series, nowSecs, width, height) {
    if (!series || typeof series.TarV !== "number" || typeof series.TolV !== "number") return [];
    const from = nowSecs - SparkSecs;
    const half = Math.max(2 * series.TolV, 1e-9);
    const bottom = series.TarV - half;
    const points = [];
    for (let i = FirstAtOrAfter(series.Times, from); i < series.Times.length; i++) {
        const x = ((series.Times[i] - from) / SparkSecs) * width;
        const y = height - ((series.Means[i] - bottom) / (2 * half)) * height;
        points.push([Math.round(x * 10) / 10, Math.min(height, Math.max(0, Math.round(y * 10) / 10))]);
    }
    return points;
}
