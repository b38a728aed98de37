// The map's context menu (right click, long press, or the M key at the view's centre): place a
// named marker on the block, copy its coordinates, or measure from it.

import { element } from './panel.js';
import { MarkerNameLength } from './viewurl.js';

const L = window.L;

/** Puts a_Text on the clipboard; resolves to whether it could. */
export async function copyText(text) {
    try {
        await navigator.clipboard.writeText(text);
        return true;
    } catch (ignored) {
        // Without the asynchronous clipboard (no permission, or not a secure page) the old way may work.
        const field = element('textarea', { value: text, readOnly: true }, document.body);
        field.select();
        const copied = document.execCommand('copy');
        field.remove();
        return copied;
    }
}

/** A touch held this long without moving opens the menu. */
const LongPressMs = 600;
const LongPressTolerancePx = 10;

export class ContextMenu {
    /** a_Options: map, onMarker({x, z, name}), onMeasureFrom({x, z}), blockAt(latlng) giving {x, z} or null. */
    constructor({ map, onMarker, onMeasureFrom, blockAt }) {
        this.map = map;
        this.onMarker = onMarker;
        this.onMeasureFrom = onMeasureFrom;
        this.blockAt = blockAt;
        this.popup = L.popup({ className: 'context-menu', closeButton: true, autoPan: true, minWidth: 200 });
        map.on('contextmenu', (event) => this.openAt(event.latlng));
        this.watchLongPress(map.getContainer());
    }

    /**
     * Opens the menu on a long press. The map library makes a context menu of a held touch only
     * where the browser has no pointer events; the click that ends the press is swallowed.
     */
    watchLongPress(container) {
        let press = null;
        const cancel = () => {
            if (press) {
                clearTimeout(press.timer);
                press = null;
            }
        };
        let swallowClickUntil = 0;
        container.addEventListener('pointerdown', (event) => {
            // Any new touch ends a press: a second finger makes it a pinch.
            cancel();
            if (event.pointerType !== 'touch' || !event.isPrimary || event.target.closest('.leaflet-control, .leaflet-popup')) {
                return;
            }
            const start = { x: event.clientX, y: event.clientY };
            press = {
                start,
                timer: setTimeout(() => {
                    press = null;
                    swallowClickUntil = performance.now() + 1000;
                    const box = container.getBoundingClientRect();
                    this.openAt(this.map.containerPointToLatLng([start.x - box.left, start.y - box.top]));
                }, LongPressMs),
            };
        });
        container.addEventListener('pointermove', (event) => {
            if (press && Math.hypot(event.clientX - press.start.x, event.clientY - press.start.y) > LongPressTolerancePx) {
                cancel();
            }
        });
        for (const type of ['pointerup', 'pointercancel']) {
            container.addEventListener(type, cancel);
        }
        container.addEventListener('click', (event) => {
            if (performance.now() < swallowClickUntil) {
                swallowClickUntil = 0;
                event.stopPropagation();
                event.preventDefault();
            }
        }, true);
    }

    openAt(latlng) {
        const block = this.blockAt(latlng);
        if (!block) {
            return;
        }
        this.popup.setLatLng(latlng).setContent(this.content(block)).openOn(this.map);
        const field = this.popup.getElement().querySelector('input');
        field.focus({ preventScroll: true });
    }

    isOpen() {
        return this.popup.isOpen();
    }

    close() {
        this.map.closePopup(this.popup);
    }

    content(block) {
        const where = 'X ' + block.x + '  Z ' + block.z;
        const menu = element('div', { className: 'menu', role: 'group', 'aria-label': 'Block ' + where });
        element('div', { className: 'menu-title', textContent: where }, menu);
        const form = element('form', { className: 'menu-marker' }, menu);
        const name = element('input', { type: 'text', id: 'marker-name', placeholder: 'Marker name',
            maxLength: MarkerNameLength, 'aria-label': 'Marker name' }, form);
        element('button', { type: 'submit', id: 'menu-add-marker', textContent: 'Place marker' }, form);
        form.addEventListener('submit', (event) => {
            event.preventDefault();
            this.close();
            this.onMarker({ x: block.x, z: block.z, name: name.value.trim() });
        });
        const copy = element('button', { type: 'button', id: 'menu-copy', textContent: 'Copy coordinates' }, menu);
        copy.addEventListener('click', () => {
            copyText(block.x + ' ' + block.z).then((copied) => {
                copy.textContent = copied ? 'Copied "' + block.x + ' ' + block.z + '"' : 'Could not copy';
            });
        });
        const measure = element('button', { type: 'button', id: 'menu-measure', textContent: 'Measure from here' }, menu);
        measure.addEventListener('click', () => {
            this.close();
            this.onMeasureFrom(block);
        });
        L.DomEvent.disableClickPropagation(menu);
        return menu;
    }
}
