import assert from "node:assert/strict";
import {test} from "node:test";
import {BrokerRefusalWords, BrokerUrl, CommandId, ReplyWords} from "../../src/logic/commands.js";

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

test("the page logs in only to a broker on its own host", () => {
    const page = {protocol: "https:", host: "lab.example:8884", hostname: "lab.example"};
    assert.deepEqual(BrokerUrl(null, page), {Url: "wss://lab.example:8884/mqtt"});
    assert.deepEqual(BrokerUrl(null, {protocol: "http:", host: "10.0.0.5:8885", hostname: "10.0.0.5"}),
                     {Url: "ws://10.0.0.5:8885/mqtt"});
    assert.deepEqual(BrokerUrl("wss://lab.example:8884/", page), {Url: "wss://lab.example:8884/"});
    for (const named of ["wss://evil.example:8884/", "https://lab.example/", "wss://lab.example.evil/", "not a url"]) {
        assert.ok(BrokerUrl(named, page).Error, named);
    }
});
