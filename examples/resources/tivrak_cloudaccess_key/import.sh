# An access key is imported by its number, optionally followed by the group and the contract to
# record, all separated by commas: `ACCESS_KEY_UID[,GROUP_ID,CONTRACT_ID]`. Without them the key's
# group with the highest number and its first contract are recorded. The secrets are not imported:
# the next apply takes them from the configuration.
terraform import tivrak_cloudaccess_key.example 56789
terraform import tivrak_cloudaccess_key.example 56789,12345,1-ABCDE
