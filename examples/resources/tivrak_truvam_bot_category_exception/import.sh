# A policy's bot category exception is imported by its configuration and security policy:
# `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_truvam_bot_category_exception.example 43253:shop_123456
