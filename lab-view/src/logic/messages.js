// What the benches publish, read and checked: a message that is not what its topic says is
// dropped rather than half-shown.

const BenchStates = ["idle", "starting", "running", "paused", "halted", "ending",
                            "interrupted", "offline"];

const Kinds = {
    status: {Format: "Quillon 6 bench status", Version: 1},
    readings: {Format: "Quillon 6 bench readings", Version: 1},
    event: {Format: "Quillon 6 bench event", Version: 1},
    report: {Format: "Quillon 6 run report", Version: 2},
    reply: {Format: "Quillon 6 bench reply", Version: 1},
};

const BenchName = /^[A-Za-z0-9_-]+$/;

// "<prefix>/<bench>/<kind>" -> {Bench, Kind}, or null for a topic that is not a bench's. The
// prefix may have levels of its own ("lab/quillon").
export function ParseTopic(topic, prefix) {
    if (!topic.startsWith(`${prefix}/`)) return null;
    const parts = topic.slice(prefix.length + 1).split("/");
    if (parts.length !== 2 || !BenchName.test(parts[0]) || !(parts[1] in Kinds)) return null;
    return {Bench: parts[0], Kind: parts[1]};
}

// The payload of a bench's topic -> {Message} or {Error: why it was dropped}.
export function ParseMessage(kind, bench, text) {
    let message;
    try {
        message = JSON.parse(text);
    } catch {
        return {Error: "not JSON"};
    }
    if (message === null || typeof message !== "object" || Array.isArray(message))
        return {Error: "not a JSON object"};
    const expected = Kinds[kind];
    if (message.Format !== expected.Format) return {Error: `Format is not "${expected.Format}"`};
    if (message.Version !== expected.Version) return {Error: `Version is not ${expected.Version}`};
    if (kind !== "report" && message.Bench !== bench)
        return {Error: `Bench "${message.Bench}" is not the topic's "${bench}"`};
    const why = Checks[kind](message);
    return why ? {Error: why} : {Message: message};
}

const Checks = {
    status(m) {
        if (!BenchStates.includes(m.State)) return `unknown State "${m.State}"`;
        if (m.State === "offline") return null;
        if (m.Relays !== undefined && !Array.isArray(m.Relays)) return "Relays is not a list";
        return null;
    },
    readings(m) {
        if (!Array.isArray(m.Relays)) return "Relays is not a list";
        for (const r of m.Relays)
            if (typeof r?.Relay !== "string" || typeof r.Mean !== "number")
                return "a relay without its name or mean";
        return null;
    },
    event(m) {
        return typeof m.Event === "string" ? null : "no Event";
    },
    report(m) {
        return typeof m.Verdict === "string" ? null : "no Verdict";
    },
    reply(m) {
        if (typeof m.Id !== "string") return "no Id";
        return m.Result === "done" || m.Result === "refused" ? null : `unknown Result "${m.Result}"`;
    },
};

// "2027-01-02T17:30:05+01:00" -> milliseconds since the epoch, or null.
export function ParseTime(text) {
    if (typeof text !== "string") return null;
    if (!/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2})$/.test(text)) return null;
    const ms = Date.parse(text);
    return Number.isNaN(ms) ? null : ms;
}

// "h:mm:ss" (hours may pass 24) -> seconds, or null.
export function ParseDuration(text) {
    const m = typeof text === "string" ? /^(\d+):([0-5]\d):([0-5]\d)$/.exec(text) : null;
    return m ? Number(m[1]) * 3600 + Number(m[2]) * 60 + Number(m[3]) : null;
}
