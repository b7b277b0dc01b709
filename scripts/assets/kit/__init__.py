# Shared building pieces of the asset generators: PNG pictures, tileable noise, 2D shapes by
# signed distance, meshes and their glTF binary files, and sound synthesis with WAV and Ogg
# Vorbis output. Every generator is deterministic: randomness comes from seeded generators.
