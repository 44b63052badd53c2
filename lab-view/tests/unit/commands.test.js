import assert from "node:assert/strict";
import {test} from "node:test";
import {BrokerRefusalWords, CommandId, ReplyWords} from "../../src/logic/commands.js";

test("a bench's reply and the broker's refusal, in words", () => {
    const cases = [
        [ReplyWords({Command: "end", Result: "done", Reason: ""}), "end: done"],
        [ReplyWords({Command: "end", Result: "refused", Reason: "no run to end"}), "end: refused by the bench: no run to end"],
        [ReplyWords({Command: "pause", Result: "refused", Reason: ""}), "pause: refused by the bench"],
        [BrokerRefusalWords("end", 0x87), "end: refused by the broker: not authorised"],
        [BrokerRefusalWords("pause", 0x83), "pause: refused by the broker: reason code 131"],
    ];
    for (const [actual, expected] of cases) assert.equal(actual, expected);
});

test("a command's id fits the bench's 64 characters, even for a long user name", () => {
    const long = "x".repeat(100);
    const ids = [0.1, 0.2, 0.999999].map((random) => CommandId(long, Date.UTC(2099, 11, 31), random));
    for (const id of ids) assert.ok(id.length <= 64, id);
    assert.equal(new Set(ids).size, 3);
});
