// The page's entry: login, the broker link, and one redraw per animation frame of what the
// messages since the last frame changed.
import mqtt from "mqtt/dist/mqtt.esm";
import {BrokerUrl, CommandId, CommandMessage, BrokerRefusalWords, ReplyWords} from "./logic/commands.js";
import {TitleText} from "./logic/cards.js";
import {TLab} from "./logic/lab.js";
import {TAlerts} from "./view/alerts.js";
import {TBenchPage} from "./view/benchpage.js";
import {TWall} from "./view/wall.js";

const UserKey = "quillon-lab-view-user";
const ReplyWaitMs = 15000;
const params = new URLSearchParams(location.search);
const prefix = params.get("prefix") || "quillon";

const lab = new TLab(prefix);
const alerts = new TAlerts();
const dirty = new Set();
let frameAsked = false;
let client = null;
let user = "";
let mayCommand = false;
const pending = new Map(); // command id -> {Show, Timer}

const $ = (id) => document.getElementById(id);
const wall = new TWall($("wall"), (name) => (location.hash = `#bench/${encodeURIComponent(name)}`));
const benchPage = new TBenchPage($("bench"), {MayCommand: () => mayCommand, Send: SendCommand});

function AskFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(Frame);
}

function Frame() {
    frameAsked = false;
    const now = Date.now();
    wall.Update(lab, dirty, now);
    if (benchPage.Name !== null && dirty.has(benchPage.Name)) benchPage.Update(lab, now);
    dirty.clear();
    const title = TitleText(lab.HaltedCount());
    if (document.title !== title) document.title = title;
}

function Route() {
    const match = /^#bench\/(.+)$/.exec(location.hash);
    const name = match ? decodeURIComponent(match[1]) : null;
    $("wall").hidden = name !== null || client === null;
    $("bench").hidden = name === null || client === null;
    if (name !== benchPage.Name) benchPage.Open(name, lab, Date.now());
}

function Receive(topic, payload) {
    const result = lab.Receive(topic, new TextDecoder().decode(payload), Date.now());
    if (!result) return;
    if (result.Error) {
        console.warn(`lab view: dropped ${result.Error}`);
        return;
    }
    if (result.Kind === "reply") Answer(lab.Bench(result.Bench).Replies.at(-1));
    for (const alert of result.Alerts) alerts.Raise(alert);
    dirty.add(result.Bench);
    AskFrame();
}

function Answer(reply) {
    const wait = pending.get(reply.Id);
    if (!wait) return;
    clearTimeout(wait.Timer);
    pending.delete(reply.Id);
    wait.Show(ReplyWords(reply));
}

function SendCommand(bench, command, show) {
    const id = CommandId(user, Date.now(), Math.random());
    const timer = setTimeout(() => {
        pending.delete(id);
        show(`${command}: no answer from the bench`);
    }, ReplyWaitMs);
    pending.set(id, {Show: show, Timer: timer});
    client.publish(`${prefix}/${bench}/command`, JSON.stringify(CommandMessage(command, id, user)), {qos: 1}, (error) => {
        if (!error) return;
        clearTimeout(timer);
        pending.delete(id);
        show(error.code ? BrokerRefusalWords(command, error.code) : `${command}: not sent: ${error.message}`);
    });
}

// Whether this user may command benches is the broker's ACL: a publish to a command topic no
// bench can have (a dot is not in a bench's name) tells it without reaching a bench.
function ProbeCommands() {
    client.publish(`${prefix}/lab.view/command`, "", {qos: 1}, (error) => {
        mayCommand = !error;
        ShowConnection(`${user ? `connected as ${user}` : "connected"}, ${mayCommand ? "may pause and end runs" : "read only"}`, "up");
        if (benchPage.Name !== null) {
            dirty.add(benchPage.Name);
            AskFrame();
        }
    });
}

function ShowConnection(text, state) {
    const element = $("connection");
    element.textContent = text;
    element.dataset.state = state;
}

function Connect(event) {
    event.preventDefault();
    alerts.Prepare();
    user = $("user").value.trim();
    const password = $("password").value;
    if (user) localStorage.setItem(UserKey, user);
    else localStorage.removeItem(UserKey);
    $("password").value = "";
    $("login-message").textContent = "connecting…";
    const broker = BrokerUrl(params.get("broker"), location);
    if (broker.Error) {
        $("login-message").textContent = broker.Error;
        return;
    }
    const options = {protocolVersion: 5, reconnectPeriod: 3000, connectTimeout: 10000,
                     clientId: `lab-view-${Math.random().toString(36).slice(2, 12)}`};
    if (user) Object.assign(options, {username: user, password});
    client = mqtt.connect(broker.Url, options);
    client.on("connect", () => {
        $("login").hidden = true;
        ShowConnection(user ? `connected as ${user}` : "connected", "up");
        client.subscribe(["status", "readings", "event", "report", "reply"].map((kind) => `${prefix}/+/${kind}`), {qos: 1});
        ProbeCommands();
        Route();
        AskFrame();
    });
    client.on("message", Receive);
    client.on("close", () => client && ShowConnection("connection lost, trying again", "down"));
    client.on("error", (error) => {
        // A refused login is final: trying again would only be refused again.
        if (error.code === 134 || error.code === 135 || error.code === 4 || error.code === 5) {
            client.end(true);
            client = null;
            $("login").hidden = false;
            $("wall").hidden = $("bench").hidden = true;
            $("login-message").textContent = "The broker refused the user name or password.";
            ShowConnection("not connected", "down");
        } else {
            $("login-message").textContent = `Cannot reach the broker: ${error.message}`;
        }
    });
}

$("user").value = localStorage.getItem(UserKey) ?? "";
$("login").addEventListener("submit", Connect);
window.addEventListener("hashchange", Route);
