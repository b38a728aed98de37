// The page's panels are map controls: each builds its box once, listens to the map while it is on it
// and lets go when removed. A panel's box keeps clicks, drags and the wheel away from the map.

const L = window.L;

/** Narrow windows (phones) lay the panels out differently. */
export const NarrowScreen = window.matchMedia('(max-width: 600px)');

/**
 * A control whose box is a ".panel" element. Subclasses implement build(container, map), which
 * returns the map events that the panel listens to ({event: handler}, called with the panel as this).
 * Subclasses read the callbacks and collaborators they are given from this.options, as Leaflet's
 * controls do. Options: id, className, tagName, label (the accessible name of the box), and
 * narrowPosition: the corner in a narrow window, where it differs from options.position.
 */
export const Panel = L.Control.extend({
    options: {
        position: 'topright',
        narrowPosition: null,
        id: null,
        className: '',
        tagName: 'div',
        label: null,
    },

    initialize(options) {
        L.setOptions(this, options);
        this.widePosition = this.options.position;
        this.box = null;
        this.mapEvents = {};
    },

    addTo(map) {
        if (this.options.narrowPosition) {
            this.options.position = NarrowScreen.matches ? this.options.narrowPosition : this.widePosition;
            if (!this.layoutListener) {
                this.layoutListener = () =>
                    this.setPosition(NarrowScreen.matches ? this.options.narrowPosition : this.widePosition);
                NarrowScreen.addEventListener('change', this.layoutListener);
            }
        }
        return L.Control.prototype.addTo.call(this, map);
    },

    /** Unfolds a folding panel (its setOpen, from addFold) and puts the keyboard in its biome field
     * (this.field), selecting what the field holds. */
    focusField() {
        this.setOpen(true);
        this.field.focus();
        this.field.select();
    },

    onAdd(map) {
        if (!this.box) {
            const box = L.DomUtil.create(this.options.tagName, 'panel ' + this.options.className);
            if (this.options.id) {
                box.id = this.options.id;
            }
            if (this.options.label) {
                box.setAttribute('role', 'region');
                box.setAttribute('aria-label', this.options.label);
            }
            L.DomEvent.disableClickPropagation(box);
            L.DomEvent.disableScrollPropagation(box);
            // The pointer over a panel is not over the map: no readout of the block beneath, no map menu.
            L.DomEvent.on(box, 'mousemove contextmenu', L.DomEvent.stopPropagation);
            this.box = box;
            this.mapEvents = this.build(box, map) || {};
        }
        map.on(this.mapEvents, this);
        return this.box;
    },

    onRemove(map) {
        map.off(this.mapEvents, this);
    },

    build() {
        return {};
    },
});

/** A new a_TagName element with a_Properties (className, textContent, id, title, ...), appended to a_Parent. */
export function element(tagName, properties = {}, parent = null) {
    const created = document.createElement(tagName);
    for (const [name, value] of Object.entries(properties)) {
        if (name.startsWith('aria-') || name.startsWith('data-') || name === 'role') {
            created.setAttribute(name, value);
        } else {
            created[name] = value;
        }
    }
    if (parent) {
        parent.append(created);
    }
    return created;
}

/**
 * Gives a_Box a fold button (a_Properties: its id, textContent, title, className...) that shows and
 * hides the element a_Body, and returns setOpen(open). The box carries "folded" while it is folded:
 * the style sheet hides the body of a folded panel, on every screen or, for a button of class
 * "narrow-only", on narrow ones only.
 */
export function addFold(box, body, properties) {
    const fold = element('button', { type: 'button', ...properties, 'aria-controls': body.id }, box);
    fold.classList.add('fold-button');
    box.prepend(fold);
    const setOpen = (open) => {
        box.classList.toggle('folded', !open);
        fold.setAttribute('aria-expanded', String(open));
    };
    fold.addEventListener('click', () => setOpen(box.classList.contains('folded')));
    return setOpen;
}
