# A custom defined bot is imported by its configuration and its bot ID: `CONFIG_ID:BOT_ID`.
terraform import tivrak_truvam_custom_defined_bot.example 43253:8d2f0c4e-7b1a-4f3e-a5c9-1e6d2b8f4a70
