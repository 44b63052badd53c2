import assert from "node:assert/strict";
import {test} from "node:test";
import {ParseDuration, ParseMessage, ParseTime, ParseTopic} from "../../src/logic/messages.js";
import * as F from "../lib/fixtures.js";

test("topics: only <prefix>/<bench>/<kind> of a known kind and a bench's name", () => {
    const cases = [
        ["quillon/bench-2/status", {Bench: "bench-2", Kind: "status"}],
        ["quillon/B_7/readings", {Bench: "B_7", Kind: "readings"}],
        ["quillon/bench-2/command", null], // the page's own commands are not news
        ["quillon/lab.view/reply", null],
        ["other/bench-2/status", null],
        ["quillon/bench-2/status/x", null],
        ["quillon//status", null],
    ];
    for (const [topic, expected] of cases) assert.deepEqual(ParseTopic(topic, "quillon"), expected, topic);
    assert.deepEqual(ParseTopic("lab/quillon/b1/event", "lab/quillon"), {Bench: "b1", Kind: "event"});
    assert.equal(ParseTopic("lab/quillon/b1/event", "lab"), null);
});

test("messages: what is dropped, and why", () => {
    const status = F.Status("bench-2", "running");
    const cases = [
        ["status", JSON.stringify(status), null],
        ["status", JSON.stringify(F.Offline("bench-2")), null],
        ["status", "{", "not JSON"],
        ["status", "[1]", "not a JSON object"],
        ["status", "null", "not a JSON object"],
        ["status", JSON.stringify({...status, Format: "Quillon 6 bench event"}), 'Format is not "Quillon 6 bench status"'],
        ["status", JSON.stringify({...status, Version: 2}), "Version is not 1"],
        ["status", JSON.stringify({...status, Bench: "bench-3"}), 'Bench "bench-3" is not the topic\'s "bench-2"'],
        ["status", JSON.stringify({...status, State: "broken"}), 'unknown State "broken"'],
        ["status", JSON.stringify({...status, Relays: {}}), "Relays is not a list"],
        ["readings", JSON.stringify(F.Readings("bench-2", 1, 5)), null],
        ["readings", JSON.stringify({...F.Readings("bench-2", 1, 5), Relays: [{Relay: "PS1"}]}), "a relay without its name or mean"],
        ["event", JSON.stringify({...F.Event("bench-2", "Halted"), Event: undefined}), "no Event"],
        ["report", JSON.stringify(F.Report("FAIL")), null],
        ["report", JSON.stringify({...F.Report("FAIL"), Version: 1}), "Version is not 2"],
        ["reply", JSON.stringify({Format: "Quillon 6 bench reply", Version: 1, Bench: "bench-2", Id: "a", Result: "maybe"}),
         'unknown Result "maybe"'],
    ];
    for (const [kind, text, error] of cases) {
        const parsed = ParseMessage(kind, "bench-2", text);
        assert.equal(parsed.Error ?? null, error, `${kind} ${text.slice(0, 60)}`);
        if (!error) assert.equal(typeof parsed.Message, "object");
    }
});

test("times with their offset and h:mm:ss durations", () => {
    assert.equal(ParseTime("2027-01-02T17:30:05+01:00"), Date.UTC(2027, 0, 2, 16, 30, 5));
    assert.equal(ParseTime("2027-01-02T17:30:05Z"), Date.UTC(2027, 0, 2, 17, 30, 5));
    for (const bad of [null, "", "2027-01-02 17:30:05", "2027-01-02T17:30:05", "2027-13-02T17:30:05+00:00"])
        assert.equal(ParseTime(bad), null, String(bad));
    const durations = [["0:00:00", 0], ["1:00:01", 3601], ["100:00:00", 360000], ["0:60:00", null], ["1:00", null], [null, null]];
    for (const [text, secs] of durations) assert.equal(ParseDuration(text), secs, String(text));
});
