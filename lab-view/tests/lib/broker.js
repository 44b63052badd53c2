// A real mosquitto for the tests: a WebSockets listener that serves the built page and an
// MQTT listener for the benches, each on a free port of 127.0.0.1, with users and an ACL.
import {execFileSync, spawn} from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

export const Users = {
    viewer: "viewer-secret",
    operator: "operator-secret",
    bench: "bench-secret",
};

export function FreePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.once("error", reject);
        server.listen(0, "127.0.0.1", () => {
            const port = server.address().port;
            server.close(() => resolve(port));
        });
    });
}

function PortOpen(port) {
    return new Promise((resolve) => {
        const socket = net.connect(port, "127.0.0.1");
        socket.once("connect", () => {
            socket.destroy();
            resolve(true);
        });
        socket.once("error", () => resolve(false));
    });
}

// Polls until test() is true, at most limitMs.
export async function WaitFor(test, limitMs, what) {
    const until = Date.now() + limitMs;
    for (;;) {
        if (await test()) return;
        if (Date.now() > until) throw new Error(`gave up waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 50));
    }
}

// Starts mosquitto serving httpDir; {WsPort, MqttPort, Folder, Stop()}.
export async function StartBroker(httpDir, prefix = "quillon") {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "lab-view-broker-"));
    fs.chmodSync(folder, 0o755); // mosquitto drops to its own user when started as root
    const passwd = path.join(folder, "passwd");
    fs.writeFileSync(passwd, "");
    for (const [user, password] of Object.entries(Users))
        execFileSync("mosquitto_passwd", ["-b", passwd, user, password]);
    fs.chmodSync(passwd, 0o644);
    const acl = path.join(folder, "acl");
    fs.writeFileSync(acl, [
        "user viewer", `topic read ${prefix}/#`, "",
        "user operator", `topic read ${prefix}/#`, "topic write +/+/command", "",
        "user bench", `topic readwrite ${prefix}/#`, "",
    ].join("\n"));
    const wsPort = await FreePort();
    const mqttPort = await FreePort();
    const conf = path.join(folder, "mosquitto.conf");
    fs.writeFileSync(conf, [
        "per_listener_settings false", "allow_anonymous false",
        `password_file ${passwd}`, `acl_file ${acl}`, "persistence false",
        `listener ${mqttPort} 127.0.0.1`,
        `listener ${wsPort} 127.0.0.1`, "protocol websockets", `http_dir ${path.resolve(httpDir)}`,
        "",
    ].join("\n"));
    const log = fs.openSync(path.join(folder, "mosquitto.log"), "w");
    const child = spawn("mosquitto", ["-c", conf], {stdio: ["ignore", log, log]});
    let exited = false;
    child.once("exit", () => (exited = true));
    await WaitFor(async () => {
        if (exited) throw new Error(`mosquitto ended: ${fs.readFileSync(path.join(folder, "mosquitto.log"), "utf8")}`);
        return (await PortOpen(wsPort)) && (await PortOpen(mqttPort));
    }, 10000, "mosquitto's listeners");
    return {
        WsPort: wsPort,
        MqttPort: mqttPort,
        Folder: folder,
        async Stop() {
            if (!exited) {
                process.kill(child.pid, "SIGTERM");
                await WaitFor(() => exited, 10000, "mosquitto to end");
            }
            fs.closeSync(log);
            fs.rmSync(folder, {recursive: true, force: true});
        },
    };
}
