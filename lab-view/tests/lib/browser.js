// Debian's Chromium driven by playwright-core, in a fresh profile; every Notification the page
// makes is recorded in window.Notifications, and every tone it starts (its pitch) in
// window.Tones, so a test can see them.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {chromium} from "playwright-core";

export const ChromiumPath = "/usr/bin/chromium";

export function HaveChromium() {
    return fs.existsSync(ChromiumPath);
}

const Flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync"];

export async function StartBrowser(origin) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lab-view-chromium-"));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: ChromiumPath, headless: true, args: Flags, viewport: {width: 1400, height: 900},
        timezoneId: "UTC",
    });
    await context.grantPermissions(["notifications"], {origin});
    await context.addInitScript(() => {
        const Real = window.Notification;
        window.Notifications = [];
        window.Notification = class extends Real {
            constructor(title, options) {
                super(title, options);
                window.Notifications.push({Title: title, Body: options?.body ?? ""});
            }
        };
        window.Tones = [];
        const start = OscillatorNode.prototype.start;
        OscillatorNode.prototype.start = function (...args) {
            window.Tones.push(this.frequency.value);
            return start.apply(this, args);
        };
    });
    return {
        Context: context,
        async Stop() {
            await context.close();
            fs.rmSync(profile, {recursive: true, force: true});
        },
    };
}

// Opens the page and logs in; resolves once it is connected.
export async function OpenAndLogIn(context, url, user, password) {
    const page = await context.newPage();
    await page.goto(url);
    await page.fill("#user", user);
    await page.fill("#password", password);
    await page.click("#connect");
    await page.waitForSelector("#wall:not([hidden])", {timeout: 10000});
    return page;
}
