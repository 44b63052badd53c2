// When the page alerts: a bench that halts, goes offline, or ends a run. A status seen for
// the first time is the broker's retained one, old news, so it rings nothing.

const RunEnds = ["Ended by operator", "Ended by time", "Ended at halt"];

export function StatusAlert(previous, status) {
    if (!previous || previous.State === status.State) return null;
    if (status.State === "halted")
        return {Kind: "halt", Bench: status.Bench,
                Text: `${status.Bench} halted: ${status.Fault?.Text ?? ""}`.trim()};
    if (status.State === "offline")
        return {Kind: "offline", Bench: status.Bench, Text: `${status.Bench} is offline`};
    return null;
}

export function EventAlert(event) {
    if (!RunEnds.includes(event.Event)) return null;
    return {Kind: "end", Bench: event.Bench, Text: `${event.Bench}: run ${event.Event.toLowerCase()}`};
}
