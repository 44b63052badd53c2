// Everything the page has heard of the lab, bench by bench; each message received says which
// bench changed and what to alert, so the view redraws only that.
import {EventAlert, StatusAlert} from "./alerts.js";
import {ParseMessage, ParseTopic} from "./messages.js";
import {TReadings} from "./history.js";

export class TBench {
    constructor(name) {
        this.Name = name;
        this.Status = null;
        this.OfflineSince = null; // when the page learnt it went offline
        this.Plan = undefined; // the last plan a live status told (null: none valid); kept offline
        this.Readings = new TReadings();
        this.ReadingsVersion = 0;
        this.Events = []; // since the page opened, oldest first
        this.Report = null;
        this.Replies = []; // the bench's replies to commands, oldest first
    }
}

export class TLab {
    constructor(prefix) {
        this.Prefix = prefix;
        this.Benches = new Map();
    }

    Bench(name) {
        let bench = this.Benches.get(name);
        if (!bench) {
            bench = new TBench(name);
            this.Benches.set(name, bench);
        }
        return bench;
    }

    // One message off the broker -> {Bench, Kind, Alerts} or {Error} (or null for a topic
    // that is none of ours).
    Receive(topic, text, nowMs) {
        const where = ParseTopic(topic, this.Prefix);
        if (!where) return null;
        // A retained message cleared: the bench's topic is empty, not wrong.
        if (text === "") return null;
        const parsed = ParseMessage(where.Kind, where.Bench, text);
        if (parsed.Error) return {Error: `${topic}: ${parsed.Error}`};
        const bench = this.Bench(where.Bench);
        const message = parsed.Message;
        const alerts = [];
        switch (where.Kind) {
        case "status": {
            const alert = StatusAlert(bench.Status, message);
            if (alert) alerts.push(alert);
            if (message.State === "offline" && bench.Status?.State !== "offline") bench.OfflineSince = nowMs;
            bench.Status = message;
            if (message.State !== "offline") bench.Plan = message.Plan ?? null;
            break;
        }
        case "readings":
            bench.Readings.Add(message, nowMs);
            bench.ReadingsVersion++;
            break;
        case "event": {
            bench.Events.push(message);
            const alert = EventAlert(message);
            if (alert) alerts.push(alert);
            break;
        }
        case "report":
            bench.Report = message;
            break;
        case "reply":
            bench.Replies.push(message);
            break;
        }
        return {Bench: where.Bench, Kind: where.Kind, Alerts: alerts};
    }

    HaltedCount() {
        let count = 0;
        for (const bench of this.Benches.values()) if (bench.Status?.State === "halted") count++;
        return count;
    }

    // The benches with a status, in the wall's order.
    Ordered(compare) {
        return [...this.Benches.values()].filter((b) => b.Status).sort((a, b) => compare(a.Status, b.Status));
    }
}
