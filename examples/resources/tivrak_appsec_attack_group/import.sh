# An attack group's action is imported by the configuration's ID, the policy's ID and the group's
# name: `CONFIG_ID:SECURITY_POLICY_ID:ATTACK_GROUP`.
terraform import tivrak_appsec_attack_group.example 12345:shop_54321:SQL
