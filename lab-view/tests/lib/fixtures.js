// The messages a bench publishes, as the lab link's format has them, for tests that play a
// bench themselves.

export function Plan(relays = 2, overall = "1:00:00") {
    return {Format: "Quillon 6 plan", Version: 1, Cycle: "0:00:10", Overall: overall, LogEvery: 1,
            Customer: "", Reference: "",
            Relays: Array.from({length: relays}, () => ({On: "0:00:00", Off: "0:00:05", TarV: 5.0, TolV: 0.5}))};
}

export function Status(bench, state, more = {}) {
    const running = !["idle", "offline"].includes(state);
    const status = {
        Format: "Quillon 6 bench status", Version: 1, Bench: bench, Time: "2026-06-01T17:30:05+00:00",
        Program: "quillon-run 6.0.3", DeviceLibrary: "simulator", Simulated: true, Commands: false,
        State: state, Plan: Plan(),
        RunTime: running ? "0:01:23" : "0:00:00", RunSecs: running ? 83 : 0,
        Left: running ? "0:58:37" : "0:00:00", LeftSecs: running ? 3517 : 0,
        Finish: state === "running" ? "2026-06-01T18:28:42+00:00" : null,
        Cycles: running ? 8 : 0,
        Relays: [{Relay: "PS1", Closed: true, Volts: 5.01, TarV: 5.0, TolV: 0.5, Within: true},
                 {Relay: "PS2", Closed: false, Volts: 0.01, TarV: 5.0, TolV: 0.5, Within: null}],
        LastEvent: running ? {Time: "2026-06-01T17:28:42+00:00", RunSecs: 0, RunTime: "0:00:00", Cycles: 0,
                              Event: "Started", Relay: "", Detail: ""} : null,
        Link: {EventsDropped: 0},
    };
    if (state === "halted") {
        status.Fault = {Time: "2026-06-01T17:30:04+00:00", Text: "PS1 5.62 V is above its limit 5.50"};
        status.Relays[0] = {Relay: "PS1", Closed: true, Volts: 5.62, TarV: 5.0, TolV: 0.5, Within: false};
    }
    return {...status, ...more};
}

export function Offline(bench, time) {
    const status = {Format: "Quillon 6 bench status", Version: 1, Bench: bench, State: "offline"};
    return time ? {...status, Time: time} : status;
}

export function Readings(bench, runSecs, volts) {
    return {Format: "Quillon 6 bench readings", Version: 1, Bench: bench, Time: "2026-06-01T17:30:05+00:00",
            RunSecs: runSecs,
            Relays: [{Relay: "PS1", Min: volts - 0.01, Max: volts + 0.01, Mean: volts, Count: 66, TarV: 5.0, TolV: 0.5}]};
}

export function Event(bench, event, more = {}) {
    return {Format: "Quillon 6 bench event", Version: 1, Bench: bench, Time: "2026-06-01T17:31:00+00:00",
            RunSecs: 115, RunTime: "0:01:55", Cycles: 11, Event: event, Relay: "", Detail: "", ...more};
}

export function Report(verdict) {
    return {Format: "Quillon 6 run report", Version: 2, Verdict: verdict, VerdictReason: "ended by its overall time",
            Started: "2026-06-01T17:00:00+00:00", Ended: "2026-06-01T18:00:00+00:00", RunTime: "1:00:00", RunSecs: 3600,
            Cycles: 360, HowEndedText: "Ended by time", Plan: Plan(),
            Relays: [{Name: "PS1", TarV: 5.0, TolV: 0.5, Readings: 1200, Min: 4.98, Max: 5.03, Mean: 5.004, StdDev: 0.01,
                      LowMargin: 0.48, HighMargin: 0.47, Switches: 720,
                      AfterLastRow: {Readings: 0, Min: null, Max: null, Mean: null}}],
            Events: [], EventsLeftOut: 0, Files: []};
}
