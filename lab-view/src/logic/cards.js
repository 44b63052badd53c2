// What a bench's card shows, as texts and numbers: the DOM code only copies them.
import {ParseDuration, ParseTime} from "./messages.js";

const States = {
    halted: {Group: 0, Words: "Halted", Colour: "red"},
    starting: {Group: 1, Words: "Starting: opening the relays", Colour: "blue"},
    running: {Group: 1, Words: "Running", Colour: "green"},
    paused: {Group: 1, Words: "Paused", Colour: "amber"},
    ending: {Group: 1, Words: "Ending: opening the relays", Colour: "blue"},
    interrupted: {Group: 1, Words: "Interrupted: waiting to be resumed", Colour: "amber"},
    idle: {Group: 2, Words: "Idle", Colour: "grey"},
    offline: {Group: 3, Words: "Offline", Colour: "dark"},
};

function StateWords(state) {
    return States[state]?.Words ?? state;
}

function StateColour(state) {
    return States[state]?.Colour ?? "grey";
}

const NameOrder = new Intl.Collator("en", {numeric: true, sensitivity: "base"});

// Halted first, then the benches in a run, idle, offline; by name within each (bench-2
// before bench-10).
export function CompareBenches(a, b) {
    const ga = States[a.State]?.Group ?? 2;
    const gb = States[b.State]?.Group ?? 2;
    return ga !== gb ? ga - gb : NameOrder.compare(a.Bench, b.Bench);
}

// Where a reading sits against its band. The scale spans the band and as much again on each
// side, so the band is its middle half and a reading well outside still shows which way.
export function BandPlace(volts, tarV, tolV) {
    if (typeof volts !== "number" || typeof tarV !== "number" || typeof tolV !== "number")
        return {Side: "none", Fraction: null};
    const low = tarV - tolV;
    const high = tarV + tolV;
    const side = volts < low ? "low" : volts > high ? "high" : "ok";
    const half = Math.max(2 * tolV, 1e-9);
    const fraction = (volts - (tarV - half)) / (2 * half);
    return {Side: side, Fraction: Math.min(1, Math.max(0, fraction))};
}

function Pad(n) {
    return String(n).padStart(2, "0");
}

// A time of day in the page's time zone, with the date when it is not today's.
export function ClockText(ms, nowMs) {
    if (ms === null || ms === undefined) return "";
    const d = new Date(ms);
    const now = new Date(nowMs);
    const clock = `${Pad(d.getHours())}:${Pad(d.getMinutes())}:${Pad(d.getSeconds())}`;
    if (d.toDateString() === now.toDateString()) return clock;
    return `${d.getFullYear()}-${Pad(d.getMonth() + 1)}-${Pad(d.getDate())} ${clock}`;
}

// A plan's switching time: seconds in the plan file, h:mm:ss as the window shows it.
export function SwitchText(time) {
    if (typeof time !== "number") return String(time ?? "");
    const h = Math.floor(time / 3600);
    const m = Math.floor(time / 60) % 60;
    return `${h}:${String(m).padStart(2, "0")}:${String(time % 60).padStart(2, "0")}`;
}

function VoltsText(volts) {
    return typeof volts === "number" ? `${volts.toFixed(2)} V` : "no reading";
}

function RelayRow(relay) {
    const place = relay.Closed ? BandPlace(relay.Volts, relay.TarV, relay.TolV)
                               : {Side: "open", Fraction: null};
    const limits = typeof relay.TarV === "number" && typeof relay.TolV === "number"
                       ? `${(relay.TarV - relay.TolV).toFixed(2)}..${(relay.TarV + relay.TolV).toFixed(2)}`
                       : "";
    return {
        Name: String(relay.Relay),
        Text: relay.Closed ? VoltsText(relay.Volts) : "open",
        Limits: limits,
        Side: place.Side,
        Fraction: place.Fraction,
        TarV: relay.TarV,
        TolV: relay.TolV,
    };
}

export function EventText(event) {
    if (!event) return "";
    const what = [event.Event, event.Relay, event.Detail].filter((s) => s).join(" ");
    return event.RunTime ? `${event.RunTime} ${what}` : what;
}

// The card of one bench from its last status; offlineSince is when the page learnt it went
// offline (used when the message carries no time).
export function CardModel(status, offlineSince, nowMs) {
    const state = status.State;
    const card = {
        Bench: status.Bench,
        State: state,
        Words: StateWords(state),
        Colour: StateColour(state),
        Simulated: status.Simulated === true,
        Commands: status.Commands === true,
        RunText: "",
        Progress: null,
        LeftText: "",
        FinishText: "",
        CyclesText: "",
        Relays: [],
        LastEvent: "",
        FaultText: "",
        FaultTime: "",
        OfflineText: "",
    };
    if (state === "offline") {
        const since = ParseTime(status.Time) ?? offlineSince;
        card.OfflineText = since === null ? "offline" : `offline since ${ClockText(since, nowMs)}`;
        return card;
    }
    const overallSecs = ParseDuration(status.Plan?.Overall);
    // An idle bench tells its last run; with none, there is nothing to tell.
    const idle = state === "idle";
    if (idle && status.RunSecs > 0) {
        card.RunText = `last run ${status.RunTime}`;
        if (typeof status.Cycles === "number") card.CyclesText = `${status.Cycles} cycles`;
    } else if (!idle && typeof status.RunTime === "string") {
        card.RunText = status.Plan?.Overall ? `${status.RunTime} of ${status.Plan.Overall}` : status.RunTime;
        if (overallSecs && typeof status.RunSecs === "number")
            card.Progress = Math.min(1, Math.max(0, status.RunSecs / overallSecs));
    }
    if (!idle) {
        if (typeof status.Left === "string") card.LeftText = `${status.Left} left`;
        const finish = ParseTime(status.Finish);
        if (finish !== null) card.FinishText = `ends ${ClockText(finish, nowMs)}`;
        if (typeof status.Cycles === "number") card.CyclesText = `${status.Cycles} cycles`;
    }
    card.Relays = Array.isArray(status.Relays) ? status.Relays.map(RelayRow) : [];
    card.LastEvent = EventText(status.LastEvent);
    if (state === "halted" && status.Fault) {
        card.FaultText = String(status.Fault.Text ?? "");
        // A fault without its own time has the halt's event's.
        const haltEvent = status.LastEvent?.Event === "Halted" ? status.LastEvent.Time : null;
        card.FaultTime = ClockText(ParseTime(status.Fault.Time ?? haltEvent), nowMs);
    }
    return card;
}

export function TitleText(haltedCount) {
    return haltedCount > 0 ? `(${haltedCount} halted) Quillon lab` : "Quillon lab";
}
