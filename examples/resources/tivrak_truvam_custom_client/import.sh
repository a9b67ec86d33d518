# A custom client is imported by its configuration and its custom client ID: `CONFIG_ID:CUSTOM_CLIENT_ID`.
terraform import tivrak_truvam_custom_client.example 43253:3f7a9b2c-6d1e-4a8f-b0c5-9e2d7f1a4b63
