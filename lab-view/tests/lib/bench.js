// A real quillon-run on the simulated bench, linked to the test's broker: its own working
// folder, settings and runtime folders, so several run side by side.
import {execFileSync, spawn} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {Users, WaitFor} from "./broker.js";

// name, the broker's port, the [SIMULATOR] and [LAB] lines beyond the usual, the plan's changes.
export function StartBench(program, name, mqttPort, {simulator = [], lab = [], plan = (p) => p, args = []} = {}) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), `lab-view-${name}-`));
    const work = path.join(folder, "work");
    const env = {...process.env, XDG_CONFIG_HOME: path.join(folder, "config"), XDG_RUNTIME_DIR: path.join(folder, "run")};
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    delete env.QT_QPA_PLATFORM;
    fs.mkdirSync(work);
    fs.mkdirSync(env.XDG_CONFIG_HOME);
    fs.mkdirSync(env.XDG_RUNTIME_DIR, {mode: 0o700});
    fs.writeFileSync(path.join(work, "password"), `${Users.bench}\n`, {mode: 0o600});
    fs.writeFileSync(path.join(work, "Quillon_6.ini"), [
        "[GENERAL]", "PSMAX=2", "[SIMULATOR]", "NOISE=0", ...simulator,
        "[LAB]", `Broker=mqtt://127.0.0.1:${mqttPort}`, `Bench=${name}`, "User=bench", "PasswordFile=password", ...lab, "",
    ].join("\n"));
    execFileSync(program, ["plan", "export", "stored.json"], {cwd: work, env});
    const stored = JSON.parse(fs.readFileSync(path.join(work, "stored.json"), "utf8"));
    fs.writeFileSync(path.join(work, "plan.json"), JSON.stringify(plan(stored)));
    const log = fs.openSync(path.join(folder, "output"), "w");
    const child = spawn(program, ["start", "--plan", "plan.json", ...args], {cwd: work, env, stdio: ["ignore", log, log]});
    let exitCode = null;
    const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve((exitCode = code ?? signal))));
    return {
        Name: name,
        Pid: child.pid,
        Exited: exited,
        Output: () => fs.readFileSync(path.join(folder, "output"), "utf8"),
        Kill(signal) {
            if (exitCode === null) process.kill(child.pid, signal);
        },
        async Stop() {
            this.Kill("SIGKILL");
            await WaitFor(() => exitCode !== null, 10000, `${name} to end`);
            fs.closeSync(log);
            fs.rmSync(folder, {recursive: true, force: true});
        },
    };
}
