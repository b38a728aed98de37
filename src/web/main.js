// Puts the page together: the map, its tiles, the cursor readout, the legend, the world's status
// and, in live mode, reload, seed and save. config.js says which mode the page is in.

import { fetchJson, findBiome, seedEvents } from './api.js';
import { BiomeCatalogue, pixelValue } from './catalogue.js';
import { CursorReadout } from './cursor.js';
import { FindBox } from './findbox.js';
import { bindGoToField } from './goto.js';
import { BiomeLayers } from './layers.js';
import { Legend } from './legend.js';
import { followWorld, WorldStatus } from './reload.js';
import { saveView } from './save.js';
import { bindSeedField } from './seed.js';
import { SeedFinder } from './seedfinder.js';
import { createMap, showCentre, viewCentre } from './view.js';
import { formatViewUrl, readViewUrl } from './viewurl.js';

const L = window.L;
const config = window.biomemapConfig;
const live = config.mode !== 'static';
const byId = (id) => document.getElementById(id);
document.body.classList.toggle('static-mode', !live);

const catalogue = new BiomeCatalogue(config.biomes);
const minZoom = live ? config.minZoom : Math.max(config.minZoom, config.zooms[0]);
const maxZoom = live ? config.maxZoom : Math.min(config.maxZoom, config.zooms[1]);
const clampZoom = (zoom) => Math.min(Math.max(zoom, minZoom), maxZoom);

const page = { generation: null, world: null, seed: null, highlight: null };

const map = createMap(byId('map'), { minZoom, maxZoom });
const layerOptions = { minZoom, maxZoom };
let home = { x: 0, z: 0 };
if (!live) {
    // A static folder holds the tiles of its area only; start on block (0, 0) if the area has it.
    const area = config.area;
    layerOptions.bounds = L.latLngBounds([area.z0, area.x0], [area.z1 + 1, area.x1 + 1]);
    if (area.x0 > 0 || area.x1 < 0 || area.z0 > 0 || area.z1 < 0) {
        home = { x: Math.floor((area.x0 + area.x1) / 2), z: Math.floor((area.z0 + area.z1) / 2) };
    }
}
const layers = new BiomeLayers(map, layerOptions);

function writeUrl() {
    const centre = viewCentre(map);
    const fragment = formatViewUrl({
        x: centre.x,
        z: centre.z,
        zoom: map.getZoom(),
        highlight: page.highlight,
        seed: page.seed,
    });
    window.history.replaceState(null, '', fragment);
}

function tileUrl(generation, seed) {
    const suffix = seed === null ? '' : '?seed=' + seed;
    return (coords) => 'tiles/' + generation + '/' + coords.z + '/' + coords.x + '/' + coords.y + '.png' + suffix;
}

const status = new WorldStatus({
    summary: byId('world-summary'),
    error: byId('world-error'),
    warnings: byId('world-warnings'),
});

const cursor = new CursorReadout({
    map,
    layers,
    catalogue,
    elements: {
        block: byId('cursor-block'),
        chunk: byId('cursor-chunk'),
        swatch: byId('cursor-swatch'),
        name: byId('cursor-name'),
    },
    lookUp: live ? (x, z) => fetchJson('api/biome', { x, z, seed: page.seed }) : null,
});

function setHighlight(biomeId) {
    const biome = biomeId === null ? undefined : catalogue.biome(biomeId);
    page.highlight = biome ? biome.id : null;
    layers.setHighlight(biome ? new Set([pixelValue(biome.colour)]) : null);
    legend.setHighlight(page.highlight);
    writeUrl();
}

const legend = new Legend({
    map,
    layers,
    catalogue,
    list: byId('legend-list'),
    onToggle: (biomeId) => setHighlight(page.highlight === biomeId ? null : biomeId),
});
layers.onTileDrawn(() => {
    legend.schedule();
    cursor.update();
});
layers.onShown(() => {
    legend.schedule();
    cursor.update();
    // For measurements: the moment the whole view has been drawn for the first time.
    if (performance.getEntriesByName('biomemap-view-drawn').length === 0) {
        requestAnimationFrame(() => performance.mark('biomemap-view-drawn'));
    }
});

function showTiles() {
    if (page.generation !== null) {
        layers.show(tileUrl(page.generation, page.seed));
        cursor.forgetAnswers();
    }
}

function applyWorld(world) {
    page.world = world;
    status.show(world);
    if (world.generation !== page.generation) {
        page.generation = world.generation;
        showTiles();
    }
}

function setSeed(seed) {
    if (seed === page.seed) {
        return;
    }
    page.seed = seed;
    byId('seed').value = seed === null ? '' : String(seed);
    status.setSeed(seed);
    showTiles();
    writeUrl();
}

/**
 * Shows the view that the address describes. A centre or zoom that it leaves out stays as it is; a
 * seed or highlight that it leaves out is cleared, as a copied link without them means.
 */
function applyUrl(initial) {
    const wanted = readViewUrl(window.location, minZoom, maxZoom);
    const centre = initial ? home : viewCentre(map);
    const zoom = wanted.zoom !== null ? wanted.zoom : initial ? clampZoom(0) : map.getZoom();
    showCentre(map, wanted.x !== null ? wanted.x : centre.x, wanted.z !== null ? wanted.z : centre.z, zoom);
    if (live) {
        setSeed(wanted.seed);
    }
    setHighlight(wanted.highlight);
}

const toolsMessage = byId('tools-message');
function showToolsProblem(text) {
    toolsMessage.textContent = text || '';
    toolsMessage.hidden = !text;
}

function showScale() {
    const zoom = map.getZoom();
    const scale = zoom === 0 ? '1 block/px' : zoom < 0 ? 2 ** -zoom + ' blocks/px' : 2 ** zoom + ' px/block';
    byId('map-scale').textContent = scale;
}

applyUrl(true);
showScale();
map.on('zoomend', showScale);
// A pan or zoom animation in progress leaves the map between pixels: the view is settled only
// once it has ended.
let moving = false;
map.on('movestart zoomstart', () => { moving = true; });
map.on('moveend zoomend', () => { moving = false; });
map.on('moveend zoomend', writeUrl);
window.addEventListener('hashchange', () => applyUrl(false));
bindGoToField(byId('goto'), {
    onGoTo: ({ x, z }) => showCentre(map, x, z, map.getZoom()),
    onProblem: showToolsProblem,
});

if (live) {
    const fetchWorld = () => fetchJson('api/world');
    // The event stream holds one of the browser's few connections to the server for good: it
    // starts once the first view is drawn, so that the first tiles load on all of them.
    let following = false;
    const follow = () => {
        if (!following) {
            following = true;
            followWorld({
                fetchWorld,
                onWorld: applyWorld,
                onConnection: (problem) => status.setConnectionProblem(problem),
            });
        }
    };
    layers.onShown(follow);
    fetchWorld().then(applyWorld, (error) => {
        status.setConnectionProblem('The server did not answer: ' + error.message);
        follow();
    });
    bindSeedField(byId('seed'), { onSeed: setSeed, onProblem: showToolsProblem });
    const centre = () => viewCentre(map);
    page.findBox = new FindBox({ biomes: config.biomes, find: findBiome, centre, seed: () => page.seed,
        show: (x, z) => showCentre(map, x, z, map.getZoom()) }).addTo(map);
    new SeedFinder({ biomes: config.biomes, seeds: seedEvents, centre, onSeed: setSeed }).addTo(map);
    byId('save').addEventListener('click', () => {
        showToolsProblem(null);
        saveView(map, page.seed).catch((error) => showToolsProblem('Save failed: ' + error.message));
    });
} else {
    applyWorld({
        generation: 0,
        seed: config.seed,
        generator: config.generator,
        warnings: config.warnings,
        error: null,
    });
}

map.getContainer().focus({ preventScroll: true });

// What the browser tests and measurements read.
window.biomemapPage = {
    map,
    settled: () => !moving && layers.settled() && legend.settled(),
    state: () => ({
        generation: page.generation,
        seed: page.seed,
        highlight: page.highlight,
        zoom: map.getZoom(),
        centre: viewCentre(map),
        failedTiles: layers.shown ? layers.shown.failedTiles : 0,
    }),
    found: () => (page.findBox ? page.findBox.shown() : null),
};
